#pragma once
// A real Java VM in the desktop process, with the stand-in activity class
// fpsgame.host.DesktopHostActivity (platform/host/java): `fpsgame --host jvm` and the JNI
// tests call the same JniHost that a phone uses. A process can create only one Java VM,
// so it is started on first use and lives until the process ends. libjvm is opened at
// run time: nothing else in fpsgame needs a Java runtime.

#include <memory>
#include <string>

#include "platform/host/jni_host.h"

namespace engine {

struct DesktopJvmOptions {
  bool checkJni = false;       // -Xcheck:jni: the VM checks every JNI call and warns
  bool captureOutput = false;  // keep the VM's own messages for TakeOutput()
};

class DesktopJvm {
 public:
  static constexpr const char* kActivityClass = "fpsgame/host/DesktopHostActivity";

  // The process's VM, started with `options` on the first call (later calls get the same
  // VM whatever they ask). Throws std::runtime_error with the reason.
  static JavaVM& Start(const DesktopJvmOptions& options = {});
  // What the VM printed since the last call (only when started with captureOutput).
  static std::string TakeOutput();
  // A bridge to a new instance of the stand-in activity.
  static std::unique_ptr<JniHost> MakeHost(HostAnswerSink sink,
                                           const DesktopJvmOptions& options = {});
};

}  // namespace engine
