// A fresh registry file and fresh settings records for each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/registry/registry.h"
#include "settings/options.h"
#include "settings/sessions.h"
#include "state/program_options.h"
#include "state/session_profile.h"

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("corvane-settings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    registry::SetFile(RegistryFile());
    session_profile = SessionProfile{};
    program_options = ProgramOptions{};
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path RegistryFile() const { return dir_ / "registry.reg"; }
  // Reads the store back from its file, so a check sees what is on disk.
  void ReloadRegistry() { registry::SetFile(RegistryFile()); }

  std::filesystem::path dir_;
};
