#pragma once

namespace vorra::engine {

// SDL's video system (the display connection and the keyboard's input method) started ahead
// of the window, while the process still runs on one thread. X11's input method reads its
// compose table through stdio a character at a time, and once a second thread exists every
// one of those reads takes a lock: started after the log's and the services' threads, the
// video system takes about a third longer. The window's backend starts the system for itself
// in any case; a hold made first only means the work is already done. The hold gives its
// share back when it goes, so whichever of the two is left last shuts the system down.
class EarlyVideo {
  public:
    // A start that fails leaves nothing behind; the backend meets the same failure and
    // reports it.
    EarlyVideo();
    ~EarlyVideo();
    EarlyVideo(const EarlyVideo&) = delete;
    EarlyVideo& operator=(const EarlyVideo&) = delete;

    bool started() const { return started_; }

  private:
    bool started_ = false;
};

}  // namespace vorra::engine
