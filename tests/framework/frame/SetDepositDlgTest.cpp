/*
 * Checks the dialog that edits six fixed amounts and the static function that reads them back from
 * the user's data file. The dialog takes its amounts through SetAmounts and writes them as the
 * keys Fix0 to Fix5 when it gets EV_SETDEPOSIT_OK. ReadAmounts looks at the last key to decide
 * between the stored set and the defaults, so the reading test fills the file step by step.
 */
#include "framework/frame/SetDepositDlg.h"

#include "framework/frame/GameInputBox.h"
#include "tests/framework/frame/SafeBoxFixture.h"

namespace safe_box_test {
namespace {

class SetDepositTest : public SafeBoxTest {
protected:
    // The folder must exist before the first write to the data file. The base constructor has
    // already pointed the hall's folder at the temporary one by now.
    SetDepositTest() { platform::CreateDirectories(hall / "users"); }
    std::string DataPath() const { return app.GetUserDataPath(); }
    void Write(const char* key, const char* value)
    {
        platform::IniWriteString(DataPath(), SetDepositDlg::kSection, key, value);
    }
};

TEST_F(SetDepositTest, OkWritesEveryBoxAndAnEmptyOneAsZero)
{
    auto* dialog = new SetDepositDlg(app);
    actor->AddObject(dialog);
    dialog->Create();
    EXPECT_EQ(dialog->GetWidth(), 260);
    EXPECT_EQ(dialog->GetHeight(), 270);
    dialog->SetAmounts({100, 200, 500, 1000, 10000, 30000});
    EXPECT_EQ(std::string(dialog->GetInput(3)->GetText().get()), "1000");
    // Box 1 is left empty and must be stored as 0; box 4 is emptied only to replace its 10000 with
    // 777.
    dialog->GetInput(1)->Clear();
    dialog->GetInput(4)->Clear();
    dialog->GetInput(4)->AddText("777");
    dialog->Show();
    EngineMessage ok(dialog->GetId(), EV_SETDEPOSIT_OK, 0, 0);
    dialog->OnMessage(ok);
    EXPECT_EQ(dialog->IsShown(), 0);
    const char* expected[] = {"100", "0", "500", "1000", "777", "30000"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(platform::IniGetString(DataPath(), "FIXDEPOSIT", "Fix" + std::to_string(i), "<none>"), expected[i]);
    EXPECT_EQ(dialog->GetAmounts(), (SetDepositDlg::Amounts{100, 0, 500, 1000, 777, 30000}));
}

TEST_F(SetDepositTest, ReadingFallsBackToTheDefaultsWhenTheLastKeyIsEmpty)
{
    const SetDepositDlg::Amounts defaults{100, 200, 500, 1000, 10000, 30000};
    EXPECT_EQ(SetDepositDlg::ReadAmounts(DataPath()), defaults);  // no file, no section
    // Five valid keys are not enough: while Fix5 is missing the 42s are ignored and the whole
    // default set is returned, not a mixture.
    for (const char* key : {"Fix0", "Fix1", "Fix2", "Fix3", "Fix4"})
        Write(key, "42");
    EXPECT_EQ(SetDepositDlg::ReadAmounts(DataPath()), defaults);  // key 5 missing
    Write("Fix5", "");
    EXPECT_EQ(SetDepositDlg::ReadAmounts(DataPath()), defaults);  // key 5 empty
    // "0" is a value, not an empty text, so the stored set counts from here on, with 0 as its last
    // amount.
    Write("Fix5", "0");
    EXPECT_EQ(SetDepositDlg::ReadAmounts(DataPath()), (SetDepositDlg::Amounts{42, 42, 42, 42, 42, 0}));
    // Once the set is accepted, a bad entry affects only itself: "abc" reads as 0 and its
    // neighbours keep their 42.
    Write("Fix2", "abc");
    Write("Fix3", "99999999999999999999999999999999999999");  // cut to 31 characters, then clamped
    EXPECT_EQ(SetDepositDlg::ReadAmounts(DataPath()), (SetDepositDlg::Amounts{42, 42, 0, INT32_MAX, 42, 0}));
}

}  // namespace
}  // namespace safe_box_test
