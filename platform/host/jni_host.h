#pragma once
// The host bridge over JNI, written against jni.h alone: on a phone it calls the Android
// activity, on desktop the stand-in class of desktop_jvm.h.
//
// - Methods are found by name and the signature their argument count implies
//   ("()V" ... "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V") on the
//   activity's class, and the method IDs are cached per name and signature.
// - After every lookup and call, a pending Java exception is cleared and reported as the
//   call's failure; no exception is ever left pending for the next JNI call.
// - Every local reference is deleted as soon as it is used, so a thread that stays in
//   native code (the game's main thread) does not pile them up.
// - Strings cross as UTF-16 (NewString, GetStringChars), converted by hand (utf16.h).
// - The answer method, `static native void sendMessage(String object, String method,
//   String value)` of the activity's class, is registered with RegisterNatives when the
//   bridge is made; Java may call it from any thread and the answer goes to the sink.
// - A thread that is not attached to the VM is attached on its first call and detached
//   when it ends.

#include <jni.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/host/host_bridge.h"

namespace engine {

class JniHost final : public HostBridge {
 public:
  static constexpr const char* kAnswerMethod = "sendMessage";
  static constexpr const char* kAnswerSignature =
      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

  // `activity` may be any kind of reference; the bridge keeps a global one of its own.
  // Throws std::runtime_error when `activity` is null. A class without the answer method
  // still takes calls; answersRegistered() then says no, with the reason.
  JniHost(JavaVM& vm, JNIEnv& env, jobject activity, HostAnswerSink sink);
  ~JniHost() override;
  JniHost(const JniHost&) = delete;
  JniHost& operator=(const JniHost&) = delete;

  HostCallResult Call(std::string_view method, const std::vector<std::string>& args) override;

  bool answersRegistered() const { return answersRegistered_; }
  const std::string& registrationError() const { return registrationError_; }
  jobject activity() const { return activity_; }

  // For the native answer method (any thread).
  void Answer(Message message) const { sink_(std::move(message)); }

 private:
  jmethodID FindMethod(JNIEnv& env, std::string_view name, const char* signature,
                       std::string& error);

  JavaVM& vm_;
  jobject activity_ = nullptr;  // global reference
  jclass class_ = nullptr;      // global reference
  HostAnswerSink sink_;
  bool answersRegistered_ = false;
  std::string registrationError_;
  std::mutex cacheMutex_;
  std::unordered_map<std::string, jmethodID> methodIds_;
};

// The JNI environment of the calling thread, attaching it if needed; null when the VM
// refuses. A thread attached here is detached when it exits.
JNIEnv* AttachedEnv(JavaVM& vm);

// Java string <-> UTF-8, through UTF-16. A null jstring is "".
std::string ToUtf8(JNIEnv& env, jstring text);
// A new local reference (the caller deletes it), or null with a pending exception.
jstring NewJavaString(JNIEnv& env, std::string_view utf8);

// A bridge to `activity` through the calling thread's `env`, its answer method registered
// on the activity's class; the no-host bridge (every call fails) when either is null.
std::unique_ptr<HostBridge> MakeActivityHost(JNIEnv* env, jobject activity, HostAnswerSink sink);

#ifdef __ANDROID__
// The activity from SDL's Android glue: the host of every Android run.
std::unique_ptr<HostBridge> MakeAndroidHost(HostAnswerSink sink);
#endif

}  // namespace engine
