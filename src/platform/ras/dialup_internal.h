// Internal to the dial-up service: one connection and its backends.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ras/dialup.h"

namespace ras::detail {

struct Connection {
  std::string entry;     // UTF-8
  std::string user, password;
  Notifier notify;
  std::thread thread;
  std::atomic<bool> cancel{false};
  std::mutex mutex;
  std::condition_variable cv;
  std::atomic<bool> dial_up_link{false};
  // Set when this dial started bringing the link up: hang-up takes it down.
  std::atomic<bool> owned{false};
  std::vector<std::string> down;  // the command that takes it down
  std::optional<std::string> down_secret;
  std::filesystem::path record;   // simulation: where up and down are written

  ~Connection() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      cancel = true;
    }
    cv.notify_all();
    if (thread.joinable()) thread.join();
  }

  // Waits ms or until cancelled; false when cancelled.
  bool Pause(int ms) {
    std::unique_lock<std::mutex> lock(mutex);
    return !cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return cancel.load(); });
  }
  // Reports unless cancelled.
  void Report(unsigned long state, unsigned long error) {
    if (!cancel.load() && notify) notify(state, error);
  }
};

// Splits a command line of a phone-book or simulation file into words:
// spaces separate, double quotes group ("a b" is one word).
std::vector<std::string> SplitWords(const std::string& line);

// Simulation: nullopt when the file has no such entry; otherwise 0 (dial
// started on c.thread) or the code it refuses with.
std::optional<unsigned long> SimulatedDial(const std::filesystem::path& file, Connection& c);
unsigned long SimulatedTimeoutMs(const std::filesystem::path& file);
void SimulatedDown(Connection& c);

// Phone book: nullopt when the file has no such entry, else 0 (started).
std::optional<unsigned long> PhoneBookDial(Connection& c);

// NetworkManager: 0 (started) or an error code at once.
unsigned long NmcliDial(Connection& c);

}  // namespace ras::detail
