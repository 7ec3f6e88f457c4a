#pragma once
// The hall's side of the sign for tests: answers every sign request the application
// posts on the fake hall link with the sign "S1" for user 7001.

#include "framework/app/CGameAppBase.h"
#include "framework/app/HallRecords.h"
#include "platform/headless/FakeHallLink.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace testing_support {

class SignAnswerer {
public:
    SignAnswerer(CGameAppBase& app, platform::FakeHallLink& link)
        : thread_([&app, &link, this] {
              size_t answered = 0;
              while (!stop_) {
                  auto posts = link.Posts();
                  if (posts.size() > answered) {
                      HallSignAnswer answer{};
                      answer.userId = 7001;
                      answer.token = static_cast<uint32_t>(posts.back().lParam);
                      std::strcpy(answer.sign, "S1");
                      if (app.TakeHallSignAnswer(reinterpret_cast<const uint8_t*>(&answer), sizeof answer))
                          answered = posts.size();
                  }
                  std::this_thread::yield();
              }
          })
    {
    }
    ~SignAnswerer()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testing_support
