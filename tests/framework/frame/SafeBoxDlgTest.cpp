/*
 * Drives the safe box dialog with the messages its buttons would send and compares what follows:
 * its balance, its pixels, the requests a scripted server took and the boxes a recording frame
 * object collected. Each test first gets a shown dialog from NewSafeBox, and those that need the
 * server load a scenario with Start before the message that causes the request. Drawing is judged
 * by copying the content canvas before and after a step and counting the pixels that changed. The
 * advert test reads what was handed to the hall link instead of the server's transcript.
 */
#include "framework/frame/SafeBoxDlg.h"

#include "engine/objects/PictureObject.h"
#include "framework/app/HallCipher.h"
#include "framework/app/HallRecords.h"
#include "framework/frame/SaveDepositDlg.h"
#include "framework/frame/TakeDepositDlg.h"
#include "tests/framework/frame/SafeBoxFixture.h"
#include "tests/support/HallPageRecord.h"

#include <cstring>

namespace safe_box_test {
namespace {

// The number of pixels of the content canvas that differ between two snapshots.
int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int n = 0;
    // Stops at the shorter snapshot, so two snapshots of different size are compared only over
    // their common start. Both snapshots of a comparison here come from the same canvas.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

std::vector<uint32_t> Pixels(CanvasObject* canvas)
{
    const uint32_t* p = canvas->GetPixels();
    // A copy, not a pointer into the surface: the dialog draws again on the same canvas, and the
    // earlier state has to outlive that.
    return std::vector<uint32_t>(p, p + canvas->GetSurfaceWidth() * canvas->GetSurfaceHeight());
}

TEST_F(SafeBoxTest, OpensAtItsSizeWithItsParts)
{
    SafeBoxDlg* box = NewSafeBox(1500);
    EXPECT_EQ(box->GetName(), std::string("SafeBoxDlg"));
    EXPECT_EQ(box->GetCaption(), "保险箱");
    EXPECT_EQ(box->GetWidth(), 366);
    EXPECT_EQ(box->GetHeight(), 235);
    EXPECT_EQ(box->GetBalance(), 1500);
    ASSERT_NE(box->GetAdvert(), nullptr);
    // At the client area's left edge.
    EXPECT_DOUBLE_EQ(box->GetAdvert()->GetLeft(), box->GetLeft() + box->GetDestRect(NineGridPanel::kClient).left);
    EXPECT_EQ(actor->FindObjectByName("SafeBoxDlg"), box);
}

TEST_F(SafeBoxTest, BalanceRefreshRedrawsOnlyAChangedBalance)
{
    SafeBoxDlg* box = NewSafeBox(0);
    CanvasObject* content = box->GetContentCanvas();
    const std::vector<uint32_t> before = Pixels(content);

    box->SetBalance(-5);  // ignored
    EXPECT_EQ(box->GetBalance(), 0);
    EXPECT_EQ(Differences(before, Pixels(content)), 0);

    // The second word of the reply, 1500, is the one that becomes the balance; the first, 4242,
    // does not reach it.
    Start(u8"on 200040 reply 10 words 4242 1500 0 0 0 0 0 0\n");
    Send(box, EV_SAFEBOX_REFRESH);
    EXPECT_EQ(RequestIds(), std::vector<int32_t>{200040});
    EXPECT_EQ(box->GetBalance(), 1500);
    const std::vector<uint32_t> after = Pixels(content);
    EXPECT_GT(Differences(before, after), 0);
    // The scenario is still loaded, so this call would get 1500 again. Zero differing pixels shows
    // that an unchanged balance leaves the canvas as it was.
    box->RefreshBalance();  // the same balance: nothing redrawn
    EXPECT_EQ(Differences(after, Pixels(content)), 0);
    EXPECT_TRUE(frame.boxes.empty());

    // A refused request shows one box and leaves the last known balance, 1500, in place instead of
    // falling back to 0.
    Start(u8"on 200040 reply 60019\n");
    box->RefreshBalance();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"保险箱打开失败。"});
    EXPECT_EQ(frame.boxes.back().seconds, 10);
    EXPECT_EQ(frame.boxes.back().flags, 0x30u);
    EXPECT_EQ(frame.boxes.back().icon, "zqf打牌");
    EXPECT_EQ(box->GetBalance(), 1500);
}

TEST_F(SafeBoxTest, ButtonsOpenTheTransferDialogsOnceAndCloseTheBox)
{
    SafeBoxDlg* box = NewSafeBox(100);
    Send(box, EV_SAFEBOX_SAVE);
    SaveDepositDlg* save = box->GetSaveDialog();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->IsShown(), 1);
    EXPECT_DOUBLE_EQ(save->EngineObject::GetDepth(), SafeBoxDlg::kSaveDepth);
    EXPECT_EQ(save->GetTargetName(), "Zabrik");
    // The save dialog is still open here: both transfer dialogs can exist side by side, each at
    // its own depth.
    Send(box, EV_SAFEBOX_TAKE);
    TakeDepositDlg* take = box->GetTakeDialog();
    ASSERT_NE(take, nullptr);
    EXPECT_DOUBLE_EQ(take->EngineObject::GetDepth(), SafeBoxDlg::kTakeDepth);
    EXPECT_EQ(take->GetWidth(), 260);
    EXPECT_EQ(take->GetHeight(), 190);

    // Moved away, then a resize of the window: the shown dialogs go back to the centre.
    save->SetPosition(50, 60);
    // Closed before the dialogs are centred, so that it shows the other case: a hidden dialog
    // keeps its x of 70 while the shown one moves to the middle of the view.
    take->Close();
    take->SetPosition(70, 80);
    box->CentreDialogs();
    EXPECT_DOUBLE_EQ(save->GetX(), kViewWidth / 2);
    EXPECT_DOUBLE_EQ(save->GetY(), kViewHeight / 2);
    EXPECT_DOUBLE_EQ(take->GetX(), 70);

    Send(box, EV_SAFEBOX_SAVE);  // the same dialog again
    // The pointer is compared, so this fails if a second press builds a new dialog in place of the
    // first.
    EXPECT_EQ(box->GetSaveDialog(), save);
    Send(box, EV_SAFEBOX_CLOSE);
    EXPECT_EQ(box->IsShown(), 0);
}

TEST_F(SafeBoxTest, AdvertOpensThePayPageOnlyWhenOneIsSet)
{
    SafeBoxDlg* box = NewSafeBox(100);
    app.AnnounceMainWindow(555);
    // The same message object serves both clicks; only the ini key written between them changes
    // the outcome.
    EngineMessage click(box->GetId(), EV_CLICK, 0, 0);
    box->OnMessage(click);
    // The main window is already announced, so the missing "Pay" key is what keeps this click from
    // sending anything.
    EXPECT_TRUE(link->Copies().empty());

    // Written while the dialog is open: the click finds the address without the box being built
    // again, so it is not fixed at creation.
    platform::IniWriteString(app.GetGameIniPath(), "ADVERT", "Pay", "http://pay.example.com/box");
    box->OnMessage(click);
    ASSERT_EQ(link->Copies().size(), 1u);
    const std::optional<HallWebPageRecord> record = testing_support::ReadHallWebPage(link->Copies()[0].bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pageKind, 1);
    EXPECT_EQ(std::string(record->url), "http://pay.example.com/box");
}

}  // namespace
}  // namespace safe_box_test
