#pragma once
// The top of the side bars: the advert tab with the advert page (the page host's place
// over the scene) and the second tab with the table's score history (in silver rooms the
// deposit tab), drawn by the engine with a horizontal scroll bar. The bar starts on the
// second tab and returns to the advert tab by itself after a delay, a limited number of
// times.

#include "framework/frame/CAdvertHtmlCtrl.h"
#include "engine/objects/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CanvasObject;
class CGameAppBase;
class GameScrollBar;
class HtmlPageHost;
class ImageButton;

constexpr uint32_t EV_ADVERT_TAB = 19840402;
constexpr uint32_t EV_SCORE_TAB = 19840403;
constexpr uint32_t EV_ADVERT_RETURN = 19840404;
constexpr uint32_t EV_SCORE_TABLE_PRESSED = 19840405;
constexpr uint32_t EV_REFRESH_ADVERT_BAR = 80000054;

class AdvertBar : public Widget {
public:
    static constexpr const char* kName = "AdvertBar";
    static constexpr const char* kSettingsSection = "GAMESET";
    static constexpr int kMaxDealColumns = 30;
    static constexpr int kNameColumnWidth = 110;
    // The int properties of the side bars' sizes.
    static constexpr uint32_t kTabHeightProperty = 50007;
    static constexpr uint32_t kHeaderHeightProperty = 50008;
    static constexpr uint32_t kRowHeightProperty = 50009;
    static constexpr uint32_t kColumnWidthProperty = 50010;
    static constexpr uint32_t kScrollHeightProperty = 50011;

    // The score table's texts as drawn: the column titles after "用户名" and one row per
    // taken seat (name, total, the latest deals first).
    struct ScoreCells {
        int columns = 2;
        std::vector<std::string> titles;
        std::vector<std::vector<std::string>> rows;
    };

    AdvertBar(CGameAppBase& app, std::unique_ptr<HtmlPageHost> host);
    ~AdvertBar() override;

    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;

    // The advert address (online) or the offline setting; nothing when it is empty.
    virtual void Navigate();
    virtual void Layout();
    // No page document here: nothing to click.
    virtual void ClickElement(const std::string&) {}
    virtual void RefreshPage();
    virtual void NavigateTo(const std::string& url);
    virtual void DrawScoreTable();
    virtual void RefreshScoreTable();
    virtual void OnScrollChanged(int position);
    virtual void OnScrollRange();
    virtual void OnScrollResize();
    virtual void ShowAdvertTab();
    virtual void ShowScoreTab();
    virtual void OnAutoReturn();
    virtual bool IsAdvertShowing();
    virtual void HideHtmlWindow();
    virtual void ShowHtmlWindow();

    ScoreCells BuildScoreCells();
    int GetSelectedTab() const { return selectedTab_; }
    int GetReturnsLeft() const { return returnsLeft_; }
    int GetReturnDelay() const { return returnDelay_; }
    ImageButton* GetAdvertTab() const { return advertTab_; }
    ImageButton* GetScoreTab() const { return scoreTab_; }
    CanvasObject* GetScoreCanvas() const { return scoreCanvas_; }
    GameScrollBar* GetScrollBar() const { return scrollBar_; }
    CAdvertHtmlCtrl& GetHtmlCtrl() { return html_; }

private:
    bool OnlyAdvertTab();
    int Property(uint32_t key, int fallback);
    int SeatRows();
    ImageButton* MakeTab(const char* picture, uint32_t code);
    void SetReturnTimer();
    void PlaceHtmlWindow();
    void ApplyScrollRange();

    CGameAppBase& app_;
    ImageButton* scoreTab_ = nullptr;
    ImageButton* advertTab_ = nullptr;
    int returnDelay_ = 10;
    int returnsLeft_ = 3;
    int selectedTab_ = 0;
    CAdvertHtmlCtrl html_;
    CanvasObject* scoreCanvas_ = nullptr;
    GameScrollBar* scrollBar_ = nullptr;
    uint64_t returnTimer_ = 0;
    bool htmlVisible_ = false;
};
