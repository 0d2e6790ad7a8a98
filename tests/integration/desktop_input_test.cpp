// Real input on a real X display: the program with the Qt display under Xvfb
// and the openbox window manager, driven by xdotool's pointer and keys (X test
// events, as a user's), and checked through the automation channel against
// pyftpdlib on loopback: a drag between the panes sends and receives, F5
// re-lists.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "support/automation_client.h"
#include "support/child_process.h"
#include "support/real_servers.h"

namespace {

namespace fs = std::filesystem;
using corvane_test::AutomationClient;
using ui::json::Value;

enum : int { kLocalFiles = IDC_LOCAL_FILES, kRemoteFiles = IDC_REMOTE_FILES };

// The tool's path found on PATH; empty when it is not installed.
std::string Which(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((fs::path(dir) / tool).c_str(), X_OK) == 0) return (fs::path(dir) / tool).string();
  }
  return {};
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// X events reach the program a moment after xdotool has sent them, so a
// result is waited for (up to ten seconds), not read once.
bool Until(const std::function<bool()>& done, int timeout_ms = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

struct Point {
  int x = 0, y = 0;
};
struct QRectLike {
  int x = 0, y = 0, width = 0, height = 0;
};

// An X server of its own (its display number chosen by Xvfb) with openbox on it.
class Desktop {
 public:
  ~Desktop() {
    if (wm_ > 0) corvane_test::EndChildGroup(wm_, SIGTERM, 2000);
    if (x_ > 0) corvane_test::EndChildGroup(x_, SIGTERM, 2000);
  }
  // Empty when the display runs.
  std::string Start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return "pipe failed";
    x_ = corvane_test::SpawnChild({Which("Xvfb"), "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                                  nullptr, -1, fds[1], -1);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (x_ <= 0 || number.empty()) return "Xvfb did not start";
    display_ = ":" + number;
    env_text_ = EnvWith("DISPLAY=" + display_);
    for (auto& e : env_text_) envp_.push_back(e.data());
    envp_.push_back(nullptr);
    return "";
  }
  // Openbox, started once the program's window is mapped: it takes the windows
  // already there as it starts, while a window mapped during its start-up can
  // be dropped (left unmapped). Empty once it has made the window active.
  std::string StartWindowManager(const std::string& window) {
    wm_ = corvane_test::SpawnChild({Which("openbox"), "--sm-disable"}, envp_.data(), -1, -1, -1);
    if (wm_ <= 0) return "openbox did not start";
    if (!Until([&] { return Xdotool({"get_desktop"}).has_value(); })) return "openbox did not take the screen";
    const bool active = Until([&] {
      Xdotool({"windowactivate", window});
      const auto now = Xdotool({"getactivewindow"});
      return now && now->substr(0, now->find('\n')) == window;
    });
    return active ? "" : "openbox did not take the window";
  }
  const std::string& Display() const { return display_; }
  // Runs xdotool with args; its output, nullopt when it failed.
  std::optional<std::string> Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), Which("xdotool"));
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = corvane_test::SpawnChild(args, envp_.data(), -1, fds[1], -1);
    close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
  }

 private:
  static std::vector<std::string> EnvWith(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::string_view(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
    }
    env.push_back(display);
    return env;
  }
  pid_t x_ = -1, wm_ = -1;
  std::string display_;
  std::vector<std::string> env_text_;
  std::vector<char*> envp_;
};

class DesktopInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    for (const char* tool : {"Xvfb", "openbox", "xdotool"}) {
      if (Which(tool).empty()) missing += std::string(missing.empty() ? "" : ", ") + tool;
    }
    if (!missing.empty()) GTEST_SKIP() << "needs " << missing << " (scripts/deps.sh --test installs them)";
    std::string why;
    server_ = ftptest::StartPyftpdlib(&why);
    ASSERT_TRUE(server_) << why;
    ASSERT_EQ(desktop_.Start(), "");
  }
  // The program on the display, then openbox managing its main window.
  void StartOnDisplay() {
    app_.headless = false;
    app_.SetEnv("DISPLAY", desktop_.Display());
    app_.SetEnv("QT_QPA_PLATFORM", "xcb");
    ASSERT_TRUE(app_.Start({"--screen=640x480"}));
    ASSERT_TRUE(app_.WaitIdle(20000));
    ASSERT_NE(app_.State().find("\"driver\":\"qt\""), std::string::npos) << app_.Stderr();
    std::optional<std::string> found;
    ASSERT_TRUE(Until([&] {
      found = desktop_.Xdotool({"search", "--onlyvisible", "--pid", std::to_string(app_.Pid())});
      return found && !found->empty();
    })) << "the main window was not mapped";
    window_ = found->substr(0, found->find('\n'));
    ASSERT_EQ(desktop_.StartWindowManager(window_), "");
  }
  // As StartOnDisplay, then connected to the server.
  void StartAndConnect() {
    StartOnDisplay();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(AutomationClient::Ok(app_.Command("main_dialog", IDC_CONNECT)));
    ASSERT_TRUE(app_.WaitIdle());
    ASSERT_TRUE(app_.SubmitLogon("active", {"127.0.0.1", server_->port, server_->user, server_->password, {}}));
    ASSERT_TRUE(app_.WaitIdle(30000));
    ASSERT_EQ(Control(IDC_DISCONNECT)->Get("enabled")->boolean, true) << "not connected";
  }
  const Value* Find(const Value& windows, unsigned handle) {
    for (const Value& w : windows.array) {
      if (static_cast<unsigned>(w.Get("handle")->number) == handle) return &w;
    }
    return nullptr;
  }
  // A control of the main dialog in the latest state.
  const Value* Control(int id) {
    state_ = app_.RequestValue(R"({"op":"state"})");
    if (!state_) return nullptr;
    const Value* dialog = Find(*state_->Get("windows"), static_cast<unsigned>(state_->Get("main_dialog")->number));
    if (dialog == nullptr) return nullptr;
    for (const Value& c : dialog->Get("controls")->array) {
      if (static_cast<int>(c.Get("id")->number) == id) return &c;
    }
    return nullptr;
  }
  // Where a point of a control's rectangle is on the screen: the X window's
  // place, the command bar above the client area, the dialog's and the
  // control's places.
  Point OnScreen(int id, int dx, int dy) {
    const Value* control = Control(id);
    const Value& windows = *state_->Get("windows");
    const Value* main = Find(windows, static_cast<unsigned>(state_->Get("main_window")->number));
    const Value* dialog = Find(windows, static_cast<unsigned>(state_->Get("main_dialog")->number));
    auto at = [](const Value* v, const char* key, int i) { return static_cast<int>(v->Get(key)->array[i].number); };
    const int bar = at(main, "pixels", 3) - at(main, "pixels", 1) - (at(main, "client", 3) - at(main, "client", 1));
    const auto geometry = desktop_.Xdotool({"getwindowgeometry", "--shell", window_});
    Point p;
    std::istringstream lines(geometry.value_or(""));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("X=", 0) == 0) p.x = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) p.y = std::stoi(line.substr(2));
    }
    p.x += at(dialog, "pixels", 0) + at(control, "pixels", 0) + dx;
    p.y += bar + at(dialog, "pixels", 1) + at(control, "pixels", 1) + dy;
    return p;
  }
  // The X window's place and size as xdotool reads them.
  std::optional<QRectLike> XGeometry() {
    const auto shell = desktop_.Xdotool({"getwindowgeometry", "--shell", window_});
    if (!shell) return std::nullopt;
    QRectLike g;
    std::istringstream lines(*shell);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("X=", 0) == 0) g.x = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) g.y = std::stoi(line.substr(2));
      if (line.rfind("WIDTH=", 0) == 0) g.width = std::stoi(line.substr(6));
      if (line.rfind("HEIGHT=", 0) == 0) g.height = std::stoi(line.substr(7));
    }
    return g;
  }
  // A rectangle of the state ("pixels", "client") as {x, y, width, height}.
  static QRectLike RectOf(const Value* v, const char* key) {
    const auto& r = v->Get(key)->array;
    return {static_cast<int>(r[0].number), static_cast<int>(r[1].number), static_cast<int>(r[2].number - r[0].number),
            static_cast<int>(r[3].number - r[1].number)};
  }
  const Value* MainWindow() {
    state_ = app_.RequestValue(R"({"op":"state"})");
    if (!state_) return nullptr;
    return Find(*state_->Get("windows"), static_cast<unsigned>(state_->Get("main_window")->number));
  }
  bool Click(Point p) {
    return desktop_.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}).has_value();
  }
  std::vector<int> Selected(int id) {
    std::vector<int> rows;
    if (const Value* c = Control(id)) {
      for (const Value& r : c->Get("selected")->array) rows.push_back(static_cast<int>(r.number));
    }
    return rows;
  }
  // The first row of a file list as the user clicks it: found by clicking
  // down from the list's top edge (past the header) until that row is selected.
  std::optional<Point> FirstRow(int id) {
    for (int dy = 4; dy < 80; dy += 3) {
      const Point p = OnScreen(id, 30, dy);
      if (!Click(p)) return std::nullopt;
      if (Until([&] { return Selected(id) == std::vector<int>{0}; }, 300)) return p;
    }
    return std::nullopt;
  }
  // Presses at from, moves in steps (past the drag distance) to to, releases.
  bool Drag(Point from, Point to) {
    auto x = [](int v) { return std::to_string(v); };
    return desktop_
               .Xdotool({"mousemove", x(from.x), x(from.y), "mousedown", "1", "sleep", "0.1", "mousemove", x(from.x + 4),
                         x(from.y + 2), "sleep", "0.1", "mousemove", x(from.x + 30), x(from.y + 10), "sleep", "0.1",
                         "mousemove", x(to.x), x(to.y), "sleep", "0.1", "mousemove", x(to.x + 2), x(to.y + 2),
                         "sleep", "0.1", "mouseup", "1"})
               .has_value();
  }
  Point Middle(int id) {
    const Value* c = Control(id);
    const auto& r = c->Get("pixels")->array;
    return OnScreen(id, static_cast<int>(r[2].number - r[0].number) / 2, static_cast<int>(r[3].number - r[1].number) / 2);
  }
  std::vector<std::string> Names(int id) {
    std::vector<std::string> names;
    if (const Value* c = Control(id)) {
      for (const Value& row : c->Get("rows")->array) names.push_back(row.array.at(0).text);
    }
    return names;
  }

  std::unique_ptr<ftptest::RealServer> server_;
  Desktop desktop_;
  AutomationClient app_;
  std::string window_;
  std::optional<Value> state_;
};

TEST_F(DesktopInputTest, APointerDragBetweenThePanesSendsAndReceives) {
  std::ofstream(app_.Root() / "up.txt") << "from the device";
  std::ofstream(server_->upload_host_dir / "down.txt") << "from the server";
  StartAndConnect();

  const auto local_row = FirstRow(kLocalFiles);
  ASSERT_TRUE(local_row) << "no row to press in the local file list";
  ASSERT_TRUE(Drag(*local_row, Middle(kRemoteFiles)));
  EXPECT_TRUE(Until([&] { return Read(server_->upload_host_dir / "up.txt") == "from the device"; }));
  ASSERT_TRUE(app_.WaitIdle(30000));

  const auto remote_row = FirstRow(kRemoteFiles);
  ASSERT_TRUE(remote_row);
  ASSERT_EQ(Names(kRemoteFiles).at(0), "down.txt");
  ASSERT_TRUE(Drag(*remote_row, Middle(kLocalFiles)));
  EXPECT_TRUE(Until([&] { return Read(app_.Root() / "down.txt") == "from the server"; }));
  ASSERT_TRUE(app_.WaitIdle(30000));

  EXPECT_EQ(app_.Close(), 0) << app_.Stderr();
}

// Openbox's own resize (Alt and the right button dragged from near the
// bottom-right corner): the program takes the size the window manager gave,
// and the panes stretch with it.
TEST_F(DesktopInputTest, AResizeByTheWindowManagerStretchesThePanes) {
  StartOnDisplay();
  const auto start = XGeometry();
  ASSERT_TRUE(start);
  const QRectLike local_before = RectOf(Control(kLocalFiles), "pixels");
  const QRectLike remote_before = RectOf(Control(kRemoteFiles), "pixels");
  auto x = [](int v) { return std::to_string(v); };
  const int px = start->x + start->width - 30, py = start->y + start->height - 30;
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", x(px), x(py), "keydown", "alt", "mousedown", "3", "sleep", "0.1",
                                "mousemove", x(px + 100), x(py + 60), "sleep", "0.1", "mousemove", x(px + 240),
                                x(py + 160), "sleep", "0.2", "mouseup", "3", "keyup", "alt"}));
  // The window manager resized the X window, and the kernel has that size.
  std::optional<QRectLike> now;
  ASSERT_TRUE(Until([&] {
    now = XGeometry();
    return now && now->width >= start->width + 200 && now->height >= start->height + 120;
  })) << "openbox did not resize the window";
  ASSERT_TRUE(Until([&] {
    const Value* main = MainWindow();
    return main != nullptr && RectOf(main, "pixels").width == now->width;
  })) << "the program did not take the new size";
  ASSERT_TRUE(app_.WaitIdle());
  const QRectLike local_after = RectOf(Control(kLocalFiles), "pixels");
  const QRectLike remote_after = RectOf(Control(kRemoteFiles), "pixels");
  EXPECT_GT(local_after.width, local_before.width);
  EXPECT_GT(remote_after.width, remote_before.width);
  EXPECT_GT(remote_after.height, remote_before.height);
  EXPECT_GT(remote_after.x, remote_before.x);
}

TEST_F(DesktopInputTest, F5InTheLocalFileListListsItAgain) {
  std::ofstream(app_.Root() / "first.txt") << "1";
  StartAndConnect();
  const auto row = FirstRow(kLocalFiles);
  ASSERT_TRUE(row);
  std::ofstream(app_.Root() / "later.txt") << "2";
  ASSERT_EQ(Names(kLocalFiles), std::vector<std::string>{"first.txt"});
  ASSERT_TRUE(desktop_.Xdotool({"key", "F5"}));
  EXPECT_TRUE(Until([&] { return Names(kLocalFiles) == std::vector<std::string>{"first.txt", "later.txt"}; }))
      << "the list after F5 holds " << Names(kLocalFiles).size() << " names";
}

}  // namespace
