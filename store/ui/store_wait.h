#ifndef KELVARI_STORE_UI_STORE_WAIT_H_
#define KELVARI_STORE_UI_STORE_WAIT_H_

// Store work from a window without freezing it.
//
// Every call on the case store may wait for its lock while another program
// (the command-line tool importing, another desktop program saving) holds it.
// A window that waited in its own thread would answer nothing meanwhile, so
// the work runs on a thread of its own while the window thread goes on
// painting; after a moment the window says that it waits. Clicks and keys
// are held back until the work is done, so the user cannot start a second
// change meanwhile, and the hand-overs of a second start are answered after
// it. Store work of one process runs one piece at a time, in the order asked.
//
//   const bool deleted = RunStoreWork(this, [&] { return store_.DeleteCase(r, at); });
//
// An exception thrown by the work is thrown again in the caller's thread.
#include <functional>
#include <future>
#include <type_traits>
#include <utility>

class QWidget;

namespace kelvari::store::ui {

// Runs `job` off the window thread and returns once it is done; `window` (may
// be null) shows the waiting note when the job takes longer than a moment.
// Called from any other thread, it runs `job` at once in that thread.
void RunOffWindowThread(QWidget* window, const std::function<void()>& job);

template <typename F>
std::invoke_result_t<F&> RunStoreWork(QWidget* window, F&& work) {
  using Result = std::invoke_result_t<F&>;
  std::packaged_task<Result()> task(std::forward<F>(work));
  std::future<Result> result = task.get_future();
  RunOffWindowThread(window, [&task] { task(); });
  return result.get();
}

// The note shown over a window that waits for the store.
const char* WaitingNoteText();

}  // namespace kelvari::store::ui

#endif  // KELVARI_STORE_UI_STORE_WAIT_H_
