// The systems fpsgame installs, in the order the frame calls them (platform/core/
// system_order.h): script lines before the input they queue, input before the host's
// answers, physics before navigation before the animators, captures before audio.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/modules.h"
#include "platform/content/automation.h"
#include "platform/content/content_library.h"

namespace {

using engine::SystemOrder;

TEST(FrameOrder, FpsgameInstallsItsSystemsInTheTablesOrder) {
  engine::Engine e;
  app::RegisterTypes(e.types());
  engine::ContentLibrary::Install(e, FPS_SOURCE_CONTENT);
  app::Options options;
  options.headless = true;
  options.host = "none";
  app::InstallSystems(e, options);
  engine::Automation::Install(e);  // installed last, still called first
  EXPECT_THAT(e.systemOrder(),
              ::testing::ElementsAre(SystemOrder::Automation, SystemOrder::Input, SystemOrder::Ui,
                                     SystemOrder::Host, SystemOrder::Physics,
                                     SystemOrder::Navigation, SystemOrder::Animation,
                                     SystemOrder::ScreenCapture, SystemOrder::Audio));
}

}  // namespace
