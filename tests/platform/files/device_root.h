// A fresh device root under a temporary directory for each test.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/files/device_fs.h"

// Gives each test a private host directory with the device root one level below it, so that a test
// can put files beside the root and check whether device paths reach them.
class DeviceRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/corvane-files-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    outside_ = tmpl;
    // This directory does not exist yet; SetRoot has to create it, which the last assertion
    // checks.
    root_ = outside_ / "device";
    files::SetRoot(root_);
    ASSERT_TRUE(std::filesystem::is_directory(root_));
  }
  void TearDown() override {
    std::error_code ec;
    // The owner's rights come back first, since a directory without them cannot be emptied.
    std::filesystem::permissions(outside_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(outside_, ec);
  }
  void HostWrite(const std::filesystem::path& host, const std::string& bytes) {
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << bytes;
  }
  std::string HostRead(const std::filesystem::path& host) {
    std::ifstream in(host, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path outside_;  // holds the root; nothing here is reachable
  std::filesystem::path root_;
};
