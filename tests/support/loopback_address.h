// A loopback address of its own for each test server, so that a data
// connection that comes late for one test cannot be taken for another's.
#pragma once

#include <string>

namespace ftptest {

// "127.b.c.d" (dotted), different for every call in this process and, by its
// process id, from the servers of other test processes running at the same
// time. Never in 127.0.0.0/16, where the tests' fixed addresses (127.0.0.1,
// 127.0.0.9 as "another host", ...) live.
std::string OwnLoopbackAddress();

}  // namespace ftptest
