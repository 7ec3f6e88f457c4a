/*
 * Keeps a list of modules alive and drives them frame by frame. Update walks the list under the
 * frame lock, gives each module its turn (queued messages first, then its tick) and afterwards
 * carries out the commands queued for the core. A message either goes straight to its receiver or
 * waits in one shared queue. While walking_ is above 0, unloading only marks a node, because a
 * walk still stands on the list; the outermost Update frees the marked nodes at its end.
 */
#include "engine/core/GameCore.h"

#include "engine/core/EngineLog.h"
#include "platform/MessageBox.h"

#include <exception>

GameCore::GameCore(platform::Clock& clock) : clock_(std::make_unique<EngineClock>(clock)) {}

GameCore::GameCore(std::unique_ptr<EngineClock> clock) : clock_(std::move(clock)) {}

GameCore::~GameCore()
{
    UnloadAllModules();
    // Modules offered by a load command that never ran are still ours; what the other
    // messages own goes back to its senders (every module's have gone with it).
    for (ModuleMessage& m : queued_) {
        if (m.target == 0 && m.type == CORVANE_CMD_LOAD_MODULE)
            delete MessagePointer<EngineModule>(m.data);
        ReleaseMessage(m);
    }
}

int32_t GameCore::LoadModule(std::unique_ptr<EngineModule> module, int activate, int trapFaults)
{
    if (!module)
        return CORVANE_RETURN_MODULE_INITIAL_FAILD;
    uint32_t id = module->GetId();
    if (FindModule(id)) {
        // Sent, not posted: the notice carries the address of a local, which is valid only until
        // this function returns. If nobody takes the notice, the log gets a line instead.
        if (SendEngineMessage(CORVANE_MODULE_NOTICE, CORVANE_NOTICE_DUPLICATE_MODULE, MessageData(&id), 0) == 0)
            WriteEngineLog("GameCore::LoadModule---->CORVANE_RETURN_MODULE_CRASH");
        return CORVANE_RETURN_MODULE_CRASH;
    }
    // Attached ahead of Init and Activate, which run module code that may need the core.
    module->AttachCore(this);
    if (!(module->GetFlags() & MODULE_FLAG_INITIALISED) && module->Init() == 0) {
        if (SendEngineMessage(CORVANE_MODULE_NOTICE, CORVANE_NOTICE_INIT_FAILED, MessageData(&id), 0) == 0) {
            WriteEngineLog("GameCore::LoadModule---->CORVANE_RETURN_MODULE_INITIAL_FAILD");
            WriteEngineLog("ErrorModule%s", module->GetName());
        }
        return CORVANE_RETURN_MODULE_INITIAL_FAILD;
    }
    // The module is not in the list yet, so FindModule does not find it and messages sent to its
    // id from Init or Activate are not delivered.
    if (activate)
        module->Activate();
    module->SetFaultTrap(trapFaults != 0);
    // Appending to a std::list leaves a running walk intact: a module loaded during another
    // module's turn is reached later in the same frame.
    modules_.push_back(ModuleNode{std::move(module)});
    return CORVANE_RETURN_OK;
}

// Gives up the core's reference. Callers take the module out of the list first, so code run by
// Release no longer finds it there.
void GameCore::DestroyModule(std::unique_ptr<EngineModule> module)
{
    if (module->DropReference() == 0) {
        // Messages still on their way carry data from the module's own stores.
        ReleaseMessagesOwnedBy(module.get());
        // The module has already left modules_, so the sweep above did not reach its own ring;
        // what it sent to itself is dropped here.
        module->GetRing().RemoveOwnedBy(module.get());
        module->Release();
        module.reset();
    } else {
        // Another holder of a reference owns it now.
        module.release();
    }
}

int32_t GameCore::UnloadModule(uint32_t id)
{
    for (auto it = modules_.begin(); it != modules_.end(); ++it) {
        if (it->unloaded || it->module->GetId() != id)
            continue;
        if (walking_) {
            // A module's turn is running: free the node when the walk is over.
            it->unloaded = true;
        } else {
            // The node is erased before the module is destroyed: Release may change the list, and
            // `it` must not be used after that.
            std::unique_ptr<EngineModule> module = std::move(it->module);
            modules_.erase(it);
            DestroyModule(std::move(module));
        }
        return CORVANE_RETURN_OK;
    }
    return CORVANE_RETURN_MODULE_NOT_FOUND;
}

// Searches from the front after each unload, because destroying a module may change the list.
// During a walk the nodes are only marked, and skipping marked ones is what lets the loop end.
void GameCore::UnloadAllModules()
{
    for (;;) {
        auto it = modules_.begin();
        while (it != modules_.end() && it->unloaded)
            ++it;
        if (it == modules_.end())
            return;
        UnloadModule(it->module->GetId());
    }
}

EngineModule* GameCore::FindModule(uint32_t id) const
{
    for (const ModuleNode& node : modules_)
        if (!node.unloaded && node.module->GetId() == id)
            return node.module.get();
    return nullptr;
}

uint32_t GameCore::GetTime() const
{
    // The cast wraps after 2^32 ms, about 49.7 days: a reading of 4294967296 gives 0 again.
    return clock_ ? static_cast<uint32_t>(clock_->GetTime()) : 0;
}

int GameCore::SendEngineMessage(uint32_t target, uint32_t type, uintptr_t data, uint32_t extra)
{
    if (target == 0) {
        HandleCoreMessage(type, data, extra);
        return 1;
    }
    EngineModule* module = FindModule(target);
    if (module == nullptr)
        return 0;
    return module->OnMessage(type, data, extra) == CORVANE_RETURN_OK ? 1 : 0;
}

size_t GameCore::PostEngineMessage(uint32_t target, uint32_t type, uintptr_t data, uint32_t extra)
{
    queued_.push_back(ModuleMessage{target, type, data, extra});
    return queued_.size();
}

size_t GameCore::PostModuleMessage(const ModuleMessage& message)
{
    queued_.push_back(message);
    return queued_.size();
}

size_t GameCore::ReleaseMessagesOwnedBy(const void* owner)
{
    // A message without a release stays even when its owner matches, since its data owns nothing
    // that has to be given back.
    size_t dropped = queued_.remove_if([&](ModuleMessage& m) {
        if (m.release == nullptr || m.owner != owner)
            return false;
        ReleaseMessage(m);
        return true;
    });
    for (ModuleNode& node : modules_)
        if (node.module)
            dropped += node.module->GetRing().RemoveOwnedBy(owner);
    return dropped;
}

size_t GameCore::DropQueuedMessages(uint32_t target, uint32_t type)
{
    size_t dropped = queued_.remove_if([&](ModuleMessage& m) {
        if (m.target != target || m.type != type)
            return false;
        ReleaseMessage(m);
        return true;
    });
    // Unlike FindModule, this also reaches nodes marked as unloaded, whose rings live until the
    // walk is over.
    for (ModuleNode& node : modules_)
        if (node.module && node.module->GetId() == target)
            dropped += node.module->GetRing().RemoveType(type);
    return dropped;
}

void GameCore::HandleCoreMessage(uint32_t type, uintptr_t data, uint32_t extra)
{
    (void)extra;
    // Handled before the id is read, because here the data is the module itself. It is loaded
    // without Activate and with its fault trap on.
    if (type == CORVANE_CMD_LOAD_MODULE) {
        if (data)
            LoadModule(std::unique_ptr<EngineModule>(MessagePointer<EngineModule>(data)), 0, 1);
        return;
    }
    const uint32_t* id = MessagePointer<const uint32_t>(data);
    if (id == nullptr)
        return;
    switch (type) {
    case CORVANE_CMD_ACTIVATE_MODULE:
        if (EngineModule* module = FindModule(*id))
            module->Activate();
        break;
    case CORVANE_CMD_DEACTIVATE_MODULE:
        if (EngineModule* module = FindModule(*id))
            module->Deactivate();
        break;
    case CORVANE_CMD_UNLOAD_MODULE:
        UnloadModule(*id);
        break;
    default:
        break;
    }
}

void GameCore::RunModule(EngineModule& module, uint32_t now)
{
    module.PullMessages(queued_);
    module.Tick(now);
}

void GameCore::RunTrapped(EngineModule& module, uint32_t now)
{
    try {
        RunModule(module, now);
    } catch (...) {
        // Deactivated before the notice goes out, so its receiver finds the module already
        // stopped. The module stays loaded, and a later command can activate it again.
        module.Deactivate();
        uint32_t id = module.GetId();
        if (SendEngineMessage(CORVANE_MODULE_NOTICE, CORVANE_NOTICE_MODULE_FAULT, MessageData(&id), 0) == 0) {
            const std::string text = FormatText("模块:<%s>因故障关闭!", module.GetName());
            platform::ShowMessageBox(applicationName_, text, platform::MessageBoxIcon::None);
            WriteEngineLog("%s", text.c_str());
        }
    }
}

void GameCore::FinishWalk()
{
    // One at a time: a module's Release may change the list.
    for (;;) {
        // walking_ is 0 by now, so an unload called from a Release erases its node at once; a kept
        // iterator could dangle, hence the new search.
        auto it = modules_.begin();
        while (it != modules_.end() && !it->unloaded)
            ++it;
        if (it == modules_.end())
            return;
        std::unique_ptr<EngineModule> module = std::move(it->module);
        modules_.erase(it);
        DestroyModule(std::move(module));
    }
}

void GameCore::HandleQueuedCoreMessages()
{
    for (auto it = queued_.begin(); it != queued_.end();) {
        if (it->target != 0) {
            ++it;
            continue;
        }
        // Copied and taken off the queue before it is handled. A load command left there would let
        // the destructor delete a module the core already owns.
        const ModuleMessage message = *it;
        it = queued_.erase(it);
        HandleCoreMessage(message.type, message.data, message.extra);
    }
}

void GameCore::Update()
{
    // Leaves the frame lock and frees modules unloaded during the walk, also when an
    // untrapped module throws.
    struct FrameGuard {
        GameCore& core;
        explicit FrameGuard(GameCore& c) : core(c)
        {
            core.Lock();
            ++core.walking_;
        }
        ~FrameGuard()
        {
            // Update may be nested: an outer walk can still stand on a marked node, so only the
            // outermost call frees them, still under the lock.
            if (--core.walking_ == 0)
                core.FinishWalk();
            core.Unlock();
        }
    } guard(*this);

    // Read once, so that the modules walked in this frame share one time.
    const uint32_t now = GetTime();
    for (ModuleNode& node : modules_) {
        if (node.unloaded)
            continue;
        EngineModule& module = *node.module;
        if (module.IsFaultTrapped())
            RunTrapped(module, now);
        else
            RunModule(module, now);
    }
    // Still inside the guard, so an unload command only marks its module here. A module loaded
    // here gets its first turn in the next frame. When an untrapped module throws, this line is
    // not reached and the commands stay queued.
    HandleQueuedCoreMessages();
}

void GameCore::Start(void* hostWindow)
{
    SetDefaultProperties();
    hostWindow_ = hostWindow;
    StartRunLog();
    WriteRunLog("CorvaneVesion:%f", 1.0);
    WriteRunLog("CorvaneLastBulid:<%s>,<%s>", __DATE__, __TIME__);
}

int32_t GameCore::GetIntProperty(uint32_t key) const
{
    auto it = intProperties_.find(key);
    return it == intProperties_.end() ? -1 : it->second;
}

const char* GameCore::GetStringProperty(uint32_t key) const
{
    auto it = stringProperties_.find(key);
    return it == stringProperties_.end() ? nullptr : it->second.c_str();
}

void GameCore::SetDefaultProperties()
{
    SetIntProperty(3, 22);
    SetIntProperty(4, 16);
    SetIntProperty(5, 14);
    SetIntProperty(6, 12);
    SetIntProperty(7, 40);
    SetIntProperty(16, 0);
    SetIntProperty(17, 19840388);
    SetIntProperty(8, 0xffffff);
    SetIntProperty(9, 0x8000);
    SetIntProperty(10, 0);
    SetIntProperty(11, 0xff0080);
    static const char* const kScrollBarPictures[] = {
        "ScrollBar_VertBack",  "ScrollBar_VertBtn",     "ScrollBar_VertPattern", "ScrollBar_VertUpBtn",
        "ScrollBar_VertDownBtn", "ScrollBar_HorzBack",  "ScrollBar_HorzBtn",     "ScrollBar_HorzPattern",
        "ScrollBar_HorzLeftBtn", "ScrollBar_HorzRightBtn",
    };
    // The ten names take keys 22 to 31 in array order, for example ScrollBar_HorzBack gets 27; a
    // name inserted in between shifts the keys after it.
    uint32_t key = 22;
    for (const char* name : kScrollBarPictures)
        SetStringProperty(key++, name);
}
