// A fresh headless device with all input and application state reset.
#pragma once
#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/headless/headless_device.h"
#include "platform/input/input.h"

class HeadlessTest : public ::testing::Test {
 protected:
  plat::HeadlessDevice dev;
  void SetUp() override {
    host::use_device(&dev);
    input::reset_all();
    host::reset_state();
  }
  void TearDown() override { host::use_device(nullptr); }
};
