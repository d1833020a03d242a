/*
 * Starts one Java VM inside the process and builds JniHost bridges on it. MakeHost goes through
 * Start, which creates the VM under a lock on first use, then attaches the calling thread, makes
 * an activity object and wraps it. If output capture was requested, the VM's messages pass through
 * a callback into a shared buffer, which TakeOutput empties.
 */
#include "platform/host/desktop_jvm.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {
using CreateJavaVmFn = jint(JNICALL*)(JavaVM**, void**, void*);

std::mutex g_outputMutex;
std::string g_output;

// Stands in for the VM's vfprintf. The first pass formats a copy of the arguments, because a
// va_list cannot be read twice and a long message needs a second pass. A 3000-character message
// returns n = 3000, does not fit in 2048 bytes and is formatted again into 3001, the extra byte
// being the terminator.
jint JNICALL CaptureVmOutput(FILE*, const char* format, va_list args) {
  char buffer[2048];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (n <= 0) return n;
  std::lock_guard lock(g_outputMutex);
  if (static_cast<size_t>(n) < sizeof buffer) {
    g_output.append(buffer, static_cast<size_t>(n));
  } else {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    g_output.append(big.data(), static_cast<size_t>(n));
  }
  return n;
}

JavaVM* CreateVm(const DesktopJvmOptions& options) {
  // Never closed: a Java VM cannot be unloaded.
  void* library = dlopen(FPS_LIBJVM_PATH, RTLD_NOW | RTLD_GLOBAL);
  if (!library) throw std::runtime_error(std::string("cannot load the Java VM: ") + dlerror());
  auto create = reinterpret_cast<CreateJavaVmFn>(dlsym(library, "JNI_CreateJavaVM"));
  if (!create) throw std::runtime_error("the Java VM library has no JNI_CreateJavaVM");

  // Must outlive the create call below, since the option holds a pointer into this string.
  std::string classPath = std::string("-Djava.class.path=") + FPS_HOST_CLASSPATH;
  std::vector<JavaVMOption> vmOptions;
  vmOptions.push_back({classPath.data(), nullptr});
  // The game and its test runner keep their own signal handling.
  vmOptions.push_back({const_cast<char*>("-Xrs"), nullptr});
  if (options.checkJni) vmOptions.push_back({const_cast<char*>("-Xcheck:jni"), nullptr});
  if (options.captureOutput)
    vmOptions.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&CaptureVmOutput)});

  JavaVMInitArgs init{};
  init.version = JNI_VERSION_1_8;
  init.nOptions = static_cast<jint>(vmOptions.size());
  init.options = vmOptions.data();
  // An option the VM does not know makes the start fail instead of being skipped.
  init.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (create(&vm, reinterpret_cast<void**>(&env), &init) != JNI_OK || !vm)
    throw std::runtime_error("the Java VM did not start");
  return vm;
}
}  // namespace

JavaVM& DesktopJvm::Start(const DesktopJvmOptions& options) {
  static std::mutex startMutex;
  static JavaVM* vm = nullptr;
  std::lock_guard lock(startMutex);
  // If CreateVm throws, vm stays null and the next call tries again.
  if (!vm) vm = CreateVm(options);
  return *vm;
}

std::string DesktopJvm::TakeOutput() {
  std::lock_guard lock(g_outputMutex);
  std::string out;
  out.swap(g_output);
  return out;
}

std::unique_ptr<JniHost> DesktopJvm::MakeHost(HostAnswerSink sink,
                                              const DesktopJvmOptions& options) {
  JavaVM& vm = Start(options);
  JNIEnv* env = AttachedEnv(vm);
  if (!env) throw std::runtime_error("this thread cannot attach to the Java VM");
  jclass type = env->FindClass(kActivityClass);
  // A failed lookup leaves a Java exception pending, which has to be cleared before further JNI
  // calls.
  if (!type || env->ExceptionCheck()) {
    env->ExceptionClear();
    throw std::runtime_error(std::string("the host class ") + kActivityClass + " is missing from " +
                             FPS_HOST_CLASSPATH);
  }
  // NewObject may not run with an exception pending, so a failed constructor lookup skips it and
  // shares the error path below.
  jmethodID constructor = env->GetMethodID(type, "<init>", "()V");
  jobject activity =
      constructor && !env->ExceptionCheck() ? env->NewObject(type, constructor) : nullptr;
  if (!activity || env->ExceptionCheck()) {
    env->ExceptionClear();
    env->DeleteLocalRef(type);
    throw std::runtime_error("cannot make the desktop host activity");
  }
  auto host = std::make_unique<JniHost>(vm, *env, activity, std::move(sink));
  env->DeleteLocalRef(activity);
  env->DeleteLocalRef(type);
  if (!host->answersRegistered())
    throw std::runtime_error("cannot register the host's answer method: " +
                             host->registrationError());
  return host;
}

}  // namespace engine
