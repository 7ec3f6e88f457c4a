/*
 * Puts a 4 x 2 bitmap through the window presenter and reads the result back from the window's
 * renderer. The fixture creates the hidden window and its software renderer first; the presenter
 * is given only the window, yet its picture has to arrive in that renderer.
 */
#include "platform/Presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class SdlPresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        window = SDL_CreateWindow("presenter", 0, 0, 4, 2, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override
    {
        // The presenter goes first, while the window and renderer it draws with still exist.
        // Either of those may be null when SetUp stopped early.
        presenter.reset();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<platform::Presenter> presenter;
};

TEST_F(SdlPresenterTest, PresentsTheBitmapBytesAsTheEngineLaysThemOut)
{
    EXPECT_EQ(platform::CreateWindowPresenter(nullptr), nullptr);
    presenter = platform::CreateWindowPresenter(window);
    ASSERT_NE(presenter, nullptr);
    ASSERT_EQ(presenter->GetScreenDepth(), 32);
    EXPECT_FALSE(presenter->SetBitmapBits("x", 1)) << "no bitmap yet";
    ASSERT_TRUE(presenter->CreateBitmap(4, 2));

    // Bytes blue, green, red, alpha; the alpha byte does not make the window see-through.
    std::vector<uint32_t> pixels = {0x00FF0000, 0xFF00FF00, 0x800000FF, 0xFF123456,
                                    0xFFFFFFFF, 0x00000000, 0xFF808080, 0x00ABCDEF};
    ASSERT_TRUE(presenter->SetBitmapBits(pixels.data(), pixels.size() * 4));
    // Only a 2 x 2 part is marked, yet the comparison below covers all eight pixels, so Present
    // must show the whole bitmap here.
    presenter->Invalidate(platform::PresentRect{0, 0, 2, 2});
    EXPECT_TRUE(presenter->NeedsRepaint());
    ASSERT_TRUE(presenter->Present(nullptr));
    EXPECT_FALSE(presenter->NeedsRepaint());

    std::vector<uint32_t> shown(8);
    // The last argument is the row length in bytes: 4 pixels of 4 bytes.
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), 4 * 4), 0)
        << SDL_GetError();
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(shown[i] & 0xFFFFFF, pixels[i] & 0xFFFFFF) << i;

    // A short upload changes only the start.
    const uint32_t black = 0;
    // Four bytes replace pixel 0 alone; pixel 1 must still be the green of the first upload.
    ASSERT_TRUE(presenter->SetBitmapBits(&black, 4));
    ASSERT_TRUE(presenter->Present(nullptr));
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), 4 * 4), 0);
    EXPECT_EQ(shown[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(shown[1] & 0xFFFFFF, 0x00FF00u);

    // Without a bitmap, Present reports failure.
    presenter->DeleteBitmap();
    EXPECT_FALSE(presenter->HasBitmap());
    EXPECT_FALSE(presenter->Present(nullptr));
}

}  // namespace
