/*
 * Calls engine services through an actor, then reads the module, core or recording double behind
 * each service to see what arrived. The first test has no fixture and checks what an object
 * without a core answers; the others share the fixture's attached actor, core and modules. Groups
 * and delayed removal take effect only as frames run, so those tests step frames between checks,
 * while host messages, cursors and sounds are checked straight after the call.
 */
#include "engine/objects/ServiceObject.h"

#include "engine/core/EngineLog.h"
#include "engine/resources/PpsCodec.h"
#include "engine/paint/SpriteBlitter.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "platform/Files.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace service_test {
namespace {

TEST(ServiceObjectAlone, AnUnattachedObjectHasNoServices)
{
    // With no core to ask, each getter falls back to an empty answer: null for pointers, 0 for
    // ids, sizes and time, and kNoCoreProperty for an integer property.
    Actor loose;
    EXPECT_EQ(loose.GetKind(), OBJECT_KIND_OBJECT);
    EXPECT_EQ(loose.GetIntProperty(17), kNoCoreProperty);
    EXPECT_EQ(loose.GetStringProperty(1), nullptr);
    EXPECT_EQ(loose.GetObjectModule(), nullptr);
    EXPECT_EQ(loose.GetPaintModule(), nullptr);
    EXPECT_EQ(loose.GetTime(), 0u);
    EXPECT_EQ(loose.GetScreenWidth(), 0);
    EXPECT_EQ(loose.PlaySound("click", 1, nullptr), 0u);
    EXPECT_EQ(loose.BeginGroup(), nullptr);
    EXPECT_EQ(loose.RemoveLater(&loose, nullptr), 0u);
    EXPECT_EQ(loose.CreateObject(), nullptr);
    EXPECT_EQ(loose.AddResourceFile("nothing.bmp"), 0u);
    // These three give nothing back to compare; they only have to return although there is no core
    // to take the value, message or removal.
    loose.SetIntProperty(3, 4);
    loose.NotifyHost(0, 0);
    loose.RemoveObject(&loose, 0);
    // The sides start non-zero, so a right side of 0 afterwards shows that the call overwrote the
    // caller's rectangle instead of leaving it alone.
    EngineRect view{1, 2, 3, 4};
    EXPECT_EQ(loose.GetViewRect(&view), &view);
    EXPECT_EQ(view.right, 0);
}

using ServiceObjectTest = ServiceTest;

TEST_F(ServiceObjectTest, FindsEachModuleOfItsCoreAndNoneOnceUnloadedOrOfAnotherClass)
{
    EXPECT_EQ(actor->GetResourceModule(), resources);
    EXPECT_EQ(actor->GetObjectModule(), objects);
    EXPECT_EQ(actor->GetPaintModule(), paint);
    EXPECT_EQ(actor->GetMusicModule(), music);
    EXPECT_EQ(actor->GetInputModule(), input);
    EXPECT_EQ(actor->GetScreenWidth(), kScreenWidth);
    EXPECT_EQ(actor->GetScreenHeight(), kScreenHeight);
    EXPECT_EQ(actor->GetTime(), core.GetTime());

    // The actor must notice the unload: the same getter that just returned the module now returns
    // null, and PlaySound reports channel 0, meaning nothing was started.
    EXPECT_EQ(core.UnloadModule(CORVANE_MODULE_MUSIC), CORVANE_RETURN_OK);
    EXPECT_EQ(actor->GetMusicModule(), nullptr);
    EXPECT_EQ(actor->PlaySound("click", 1, nullptr), 0u);
    // Something else under the music module's id is not a music module.
    core.LoadModule(std::make_unique<testing_support::ScriptedModule>(CORVANE_MODULE_MUSIC, "Other"), 1, 0);
    EXPECT_EQ(actor->GetMusicModule(), nullptr);
    // ScriptedModule still sits under the music id here, so this call has to skip it and not treat
    // it as a music module.
    actor->StopAllSounds();
}

TEST_F(ServiceObjectTest, PropertiesGoToTheCore)
{
    // Read through an attached object, an integer property not yet set gives -1, while an unset
    // string property gives null.
    EXPECT_EQ(actor->GetIntProperty(999), -1);
    actor->SetIntProperty(999, 42);
    EXPECT_EQ(core.GetIntProperty(999), 42);
    EXPECT_EQ(actor->GetStringProperty(5), nullptr);
    actor->SetStringProperty(5, "牌桌");
    EXPECT_STREQ(actor->GetStringProperty(5), "牌桌");
    EXPECT_STREQ(core.GetStringProperty(5), "牌桌");
}

TEST_F(ServiceObjectTest, NotifyHostSendsOnlyOnceAReceiverIsStored)
{
    auto* host = new Actor();
    actor->AddObject(host);
    // No receiver is stored yet, so this message is dropped, not kept for later: after the next
    // call the host holds one message, not two.
    actor->NotifyHost(7, 8);
    EXPECT_TRUE(host->received.empty());

    actor->SetIntProperty(PROPERTY_HOST_RECEIVER, static_cast<int32_t>(host->GetId()));
    actor->SetIntProperty(PROPERTY_HOST_CODE, 80000001);
    actor->NotifyHost(7, 8);
    ASSERT_EQ(host->received.size(), 1u);  // at once, not at the next frame
    EXPECT_EQ(host->received[0].receiver, host->GetId());
    EXPECT_EQ(host->received[0].code, 80000001u);
    EXPECT_EQ(host->received[0].param, 7u);
    EXPECT_EQ(host->received[0].data, 8u);

    // A code of 0 switches sending off although the receiver is still stored, so the count stays
    // at 1. That differs from a code never set, which still sends.
    actor->SetIntProperty(PROPERTY_HOST_CODE, 0);
    actor->NotifyHost(7, 8);
    EXPECT_EQ(host->received.size(), 1u);
}

// Adds one to the caller's counter when destroyed, which shows both that a block was deleted and
// how often. The counter must outlive the block. The destructor is an override, so deleting
// through MessageParamBlock reaches it too.
struct CountedBlock : MessageParamBlock {
    explicit CountedBlock(int* counter) : count(counter) {}
    ~CountedBlock() override { ++*count; }
    int* count;
};

TEST_F(ServiceObjectTest, NotifyHostWithTheDefaultCodeHandsTheHostABlockToFree)
{
    auto* host = new Actor();
    actor->AddObject(host);
    // Only the receiver is stored and no code, so the message goes out with the default,
    // EV_FREE_PARAM.
    core.SetIntProperty(16, static_cast<int32_t>(host->GetId()));
    int freed = 0;
    // Ownership of the block goes with the call, and the test never deletes it. The counter reads
    // 1 once the call has returned, so the recorded param is by then the address of a deleted
    // block and is not compared.
    actor->NotifyHost(MessageData(new CountedBlock(&freed)), 5);
    ASSERT_EQ(host->received.size(), 1u);
    EXPECT_EQ(host->received[0].code, EV_FREE_PARAM);
    EXPECT_EQ(host->received[0].data, 5u);
    EXPECT_EQ(freed, 1);
}

TEST_F(ServiceObjectTest, ResourceFilesFoldersAndPackages)
{
    ASSERT_TRUE(platform::CreateDirectories(folder / "skins"));
    ASSERT_TRUE(platform::WriteWholeFile(folder / "skins/a.bmp", "alpha"));
    ASSERT_TRUE(platform::WriteWholeFile(folder / "skins/b.bmp", "beta"));
    ASSERT_TRUE(platform::WriteWholeFile(folder / "loose.bmp", "loose"));

    const std::string loose = folder / "loose.bmp";
    // Without a name the file is keyed by its path; the next line adds the same file again under a
    // name of its own. A file that is not there gives 0.
    EXPECT_EQ(actor->AddResourceFile(loose.c_str()), ResourceModule::KeyOfPath(loose).a);
    EXPECT_NE(actor->AddResourceFile(loose.c_str(), "named"), 0u);
    EXPECT_EQ(actor->AddResourceFile((folder / "missing.bmp").c_str()), 0u);

    EXPECT_EQ(actor->AddResourceFolder((folder / "skins").c_str()), 1);
    EXPECT_EQ(actor->AddResourceFolder((folder / "none").c_str()), 0);
    EXPECT_EQ(actor->AddResourcePackage((folder / "none.zqr").c_str()), 0);
    // The other five bytes are zero. Data that is no package is refused with 0, as a missing
    // package file is.
    const uint8_t junk[8] = {1, 2, 3};
    EXPECT_EQ(actor->AddResourcePackageMemory(junk, sizeof(junk)), 0);

    // Bitmaps are stored under their stem with the suffix .imge, so a.bmp is found as a.imge and
    // not under its file name. The string comparisons also need a zero byte after the stored data,
    // here after the five bytes of "alpha".
    const uint8_t* bytes = actor->GetResourceData("a.imge");
    ASSERT_NE(bytes, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "alpha");
    EXPECT_STREQ(reinterpret_cast<const char*>(actor->GetResourceData("named.imge")), "loose");
    EXPECT_EQ(actor->GetResourceData("a.bmp"), nullptr);
}

TEST_F(ServiceObjectTest, GetImageLogsAMissingImageAndSaveImageThenWritesNothing)
{
    RegisterImage("Red", 4, 3);
    ImageFrameInfo info = Image("Red");
    ASSERT_NE(info.record, nullptr);
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 3);

    info = ImageFrameInfo{};
    // The 9 is there to be wiped: a width of 0 afterwards shows that a failed lookup clears the
    // caller's struct, so no stale size is left beside a null record.
    info.width = 9;
    EXPECT_EQ(actor->GetImage(&info, "Ghost", 0), &info);
    EXPECT_EQ(info.record, nullptr);
    EXPECT_EQ(info.width, 0);
    std::string log;
    // The log is read back while the engine is still up, so the line must have reached the disk by
    // the time GetImage returns.
    ASSERT_TRUE(platform::ReadWholeFile(folder / kRunLogName, log));
    EXPECT_NE(log.find("res \"Ghost\" does not exists!"), std::string::npos);

    const std::string path = folder / "ghost.pps";
    EXPECT_EQ(actor->SaveImage("Ghost", path.c_str()), 0);
    EXPECT_FALSE(platform::PathExists(path, false));
}

TEST_F(ServiceObjectTest, SaveImageWritesAPpsFileThatReadsBackAndReportsAFailedWrite)
{
    // Two colours make two frames of 3 by 2, which is where the frame count of 2 comes from.
    RegisterImage("Two", 3, 2, {0x112233, 0x445566});
    const std::string path = folder / "two.pps";
    EXPECT_EQ(actor->SaveImage("Two", path.c_str()), 1);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    ImageRecord record{};
    ASSERT_NE(LoadPps(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &record), 0u);
    EXPECT_EQ(record.width, 3);
    EXPECT_EQ(record.height, 2);
    EXPECT_EQ(record.frameCount, 2);
    // LoadPps fills a record that belongs to the caller, so the test has to free it.
    FreeImageRecord(&record);

    // The folders on this path do not exist, and the failed write comes back as 0.
    EXPECT_EQ(actor->SaveImage("Two", (folder / "no/such/folder/two.pps").c_str()), 0);
}

TEST_F(ServiceObjectTest, ReleaseImageDropsTheCacheEntryAndWithTheFlagTheResourceBytes)
{
    RegisterImage("Kept", 2, 2);
    RegisterImage("Freed", 2, 2);
    // Both images are fetched before the count is taken, so each has a cache entry to lose.
    ASSERT_NE(Image("Kept").record, nullptr);
    ASSERT_NE(Image("Freed").record, nullptr);
    const size_t cached = paint->GetCachedCount();

    actor->ReleaseImage("Kept", 0);
    EXPECT_EQ(paint->GetCachedCount(), cached - 1);
    EXPECT_TRUE(resources->HasResource(NameKey("Kept.imge")));

    // With the flag set the resource goes too, so the image cannot be built again and the next
    // fetch finds no record. "Kept" loses only its cache entry.
    actor->ReleaseImage("Freed", 1);
    EXPECT_FALSE(resources->HasResource(NameKey("Freed.imge")));
    EXPECT_EQ(Image("Freed").record, nullptr);
}

TEST_F(ServiceObjectTest, DrawScreenImageTakesTheScreenSizeForEmptySides)
{
    RegisterImage("Red", 2, 2);
    const ImageFrameInfo info = Image("Red");
    actor->ClearScreen(0x00FF00);
    SpriteSurface surface{};
    paint->GetSurface(&surface);
    ASSERT_NE(surface.pixels, nullptr);
    EXPECT_EQ(surface.pixels[0] & 0xFFFFFF, 0x00FF00u);

    // A side of 0 and a negative side both count as empty. The 2 by 2 image is therefore stretched
    // over the whole screen, down to its last pixel.
    actor->DrawScreenImage(info, 0, 0, 0, -5, 1.0, 0);
    paint->GetSurface(&surface);
    // The lambda holds the surface by reference, so its reads follow each later GetSurface call.
    // The mask drops the top byte and leaves only the colour to compare.
    const auto at = [&](int x, int y) { return surface.pixels[y * surface.width + x] & 0xFFFFFF; };
    EXPECT_EQ(at(0, 0), 0xFF0000u);
    EXPECT_EQ(at(kScreenWidth - 1, kScreenHeight - 1), 0xFF0000u);
    EXPECT_EQ(at(kScreenWidth / 2, 0), 0xFF0000u);

    actor->ClearScreen(0x00FF00);
    // Four pixels from 10 cover 10 to 13, so 9 and 14 must keep the clear colour.
    actor->DrawScreenImage(info, 10, 10, 4, 4, 1.0, 0);
    paint->GetSurface(&surface);
    EXPECT_EQ(at(10, 10), 0xFF0000u);
    EXPECT_EQ(at(13, 13), 0xFF0000u);
    EXPECT_EQ(at(14, 14), 0x00FF00u);  // drawn unturned, exactly where asked
    EXPECT_EQ(at(9, 9), 0x00FF00u);
}

TEST_F(ServiceObjectTest, InputOperationsForwardToTheInputModule)
{
    auto* sink = new Actor();
    actor->AddObject(sink);
    auto* field = new Actor();
    actor->AddObject(field);
    field->SetFocusable(1);

    // The return value is the sink that was set before: 0 the first time, then the sink's own id
    // when it is set again.
    EXPECT_EQ(actor->SetInputSink(sink->GetId()), 0u);
    EXPECT_EQ(input->GetInputSink(), sink->GetId());
    EXPECT_EQ(actor->SetInputSink(sink->GetId()), sink->GetId());
    // A global listener is stored on the current sink object, not on the actor that asks for it,
    // so the sink is set first.
    actor->AddGlobalListener(EV_KEY_DOWN, EngineMessage(actor->GetId(), 80000005, 0, 0));
    EXPECT_NE(sink->FindListener(EV_KEY_DOWN), nullptr);
    actor->RemoveGlobalListener(EV_KEY_DOWN);
    EXPECT_EQ(sink->FindListener(EV_KEY_DOWN), nullptr);

    actor->SetModalObject(field->GetId());
    EXPECT_EQ(input->GetModalObject(), field->GetId());
    actor->SetModalObject(0);
    EXPECT_EQ(input->GetModalObject(), 0u);

    actor->SetFocus(field->GetId());
    EXPECT_EQ(input->GetInputTarget(), field->GetId());
    InputState state{};
    // The 99 shows that the whole state is overwritten: x must come back as 0.
    state.x = 99;
    EXPECT_EQ(actor->GetInputState(&state), &state);
    EXPECT_EQ(state.target, field->GetId());
    EXPECT_EQ(state.x, 0);
    actor->RefreshHover();
}

TEST_F(ServiceObjectTest, CursorsFromHandlesAndFiles)
{
    // Only files listed here load; this one is given the handle 100, checked below.
    cursors.loadableFiles = {"skins\\hand.cur"};
    actor->SetCursor(7);
    ASSERT_FALSE(cursors.setCursors.empty());
    EXPECT_EQ(cursors.setCursors.back(), 7u);
    actor->SetCursorFromFile("skins\\hand.cur");
    ASSERT_EQ(cursors.loadedFiles.size(), 1u);
    EXPECT_EQ(cursors.setCursors.back(), 100u);
    // A file that does not load sets none.
    actor->SetCursorFromFile("skins\\none.cur");
    EXPECT_EQ(cursors.setCursors.back(), 0u);

    // Visibility is a counter, hidden below 0 and shown from 0 up, so the checks look at its sign
    // and not at an exact value.
    actor->ShowSystemCursor(0);
    EXPECT_LT(cursors.displayCount, 0);
    actor->ShowSystemCursor(1);
    EXPECT_GE(cursors.displayCount, 0);
}

TEST_F(ServiceObjectTest, CreatesFindsAndRemovesObjects)
{
    EngineObject* bare = actor->CreateObject();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetKind(), OBJECT_KIND_OBJECT);
    bare->SetName("bare");
    EXPECT_EQ(actor->FindObjectByName("bare"), bare);
    EXPECT_EQ(actor->FindObjectById(bare->GetId()), bare);

    RegisterImage("Pic", 6, 5);
    PictureObject* picture = actor->CreatePicture(Image("Pic"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 6);
    EXPECT_EQ(picture->GetHeight(), 5);
    CanvasObject* canvas = actor->CreateCanvas(8, 4, kNoColour);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetSurfaceWidth(), 8);

    // The id is copied first because removal with 0 deletes the object at once and leaves the
    // pointer dangling.
    const uint32_t bareId = bare->GetId();
    actor->RemoveObject(bare, 0);
    EXPECT_EQ(actor->FindObjectById(bareId), nullptr);
    // Null is accepted with either flag and removes nothing.
    actor->RemoveObject(nullptr, 0);
    actor->RemoveObject(nullptr, 1);
}

TEST_F(ServiceObjectTest, RemoveLaterHidesAtOnceAndDeletesAtTheSecondFrame)
{
    auto* doomed = new Actor();
    actor->AddObject(doomed);
    doomed->SetSize(10, 10);
    doomed->Show();
    const uint32_t id = doomed->GetId();
    // With the flag at 1 the object outlives the call, so reading it on the next line is still
    // valid. After the second frame only the saved id may be used.
    actor->RemoveObject(doomed, 1);
    EXPECT_FALSE(doomed->IsShown());
    Frame();
    EXPECT_EQ(objects->FindById(id), doomed);
    Frame();
    EXPECT_EQ(objects->FindById(id), nullptr);
}

TEST_F(ServiceObjectTest, SoundsForwardToTheMusicModule)
{
    NameKey key;
    // The sound is stored as click.wav but played as "click"; four zero bytes are enough for this
    // test.
    resources->AddData(&key, "click.wav", std::make_unique<uint8_t[]>(4), 4);
    const uint32_t channel = actor->PlaySound("click", 1, nullptr);
    EXPECT_NE(channel, 0u);
    EXPECT_EQ(audio->StartCount(channel), 1);
    actor->PauseSound(channel);
    // Resuming with 1 starts the channel again, which is why its start count ends at 2 and not 1.
    actor->ResumeSound(channel, 1);
    actor->StopSound(channel);
    EXPECT_EQ(audio->CountCalls("Pause " + std::to_string(channel)), 1u);
    EXPECT_EQ(audio->CountCalls("Stop " + std::to_string(channel)), 1u);
    EXPECT_EQ(audio->StartCount(channel), 2);

    actor->SetMute(1);
    EXPECT_EQ(music->IsMuted(), 1);
    // While muted, a play request is refused with 0 and not started silently.
    EXPECT_EQ(actor->PlaySound("click", 1, nullptr), 0u);
    actor->SetMute(0);
    actor->PlaySound("click", 0, nullptr);
    actor->StopAllSounds();
    actor->FreeSound("click");
    EXPECT_EQ(audio->StreamCount(), 0u);
}

TEST_F(ServiceObjectTest, GroupsAndCancelsArePostedForTheNextFrame)
{
    EventGroup* group = actor->BeginGroup();
    ASSERT_NE(group, nullptr);
    // The id is copied while the record surely belongs to this group, since records are reused
    // once a group has ended.
    const uint64_t groupId = group->id;
    // The caller gets the record at once, but the module opens the group only when it handles the
    // posted message in the next frame.
    EXPECT_EQ(objects->GetOpenGroup(), nullptr);
    Frame();
    EXPECT_EQ(objects->GetOpenGroup(), group);
    EventGroup* step = actor->NextGroup();
    ASSERT_NE(step, nullptr);
    EXPECT_NE(step->id, group->id);
    actor->EndGroup();
    Frame();
    EXPECT_EQ(objects->GetOpenGroup(), nullptr);
    // No group is open any more; the last frame has to take both cancels without harm.
    actor->CancelGroup(groupId);
    actor->CancelObjectEvents(actor->GetId());
    Frame();
    EXPECT_EQ(actor->GetMinInterval(), 30u);
}

}  // namespace
}  // namespace service_test
