/*
 * Carries calls from C++ to a Java activity and answers back. Call attaches the thread, finds the
 * method through a cache, converts the arguments and invokes it, turning a Java exception into a
 * failed result. Answers enter through a static native function that has no bridge of its own, so
 * it finds the current one in g_route. That pointer is shared by all bridges and guarded by
 * g_routeMutex, while each bridge guards its own method cache.
 */
#include "platform/host/jni_host.h"

#include <optional>
#include <stdexcept>
#include <type_traits>

#include "utf16.h"

namespace engine {

// Lets the uint16_t buffers of the UTF-16 converters go to JNI without a cast or copy.
static_assert(std::is_same_v<jchar, uint16_t>, "jchar is a UTF-16 code unit");

namespace {

// Deletes a local reference when it goes out of scope.
class LocalRef {
 public:
  LocalRef(JNIEnv& env, jobject ref) : env_(env), ref_(ref) {}
  ~LocalRef() {
    if (ref_) env_.DeleteLocalRef(ref_);
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  jobject get() const { return ref_; }

 private:
  JNIEnv& env_;
  jobject ref_;
};

// Detaches, at thread exit, a thread that AttachedEnv attached.
struct ThreadDetacher {
  JavaVM* vm = nullptr;
  ~ThreadDetacher() {
    if (vm) vm->DetachCurrentThread();
  }
};
// Its vm stays null on threads that were already attached, so those are not detached here.
thread_local ThreadDetacher t_detacher;

// The bridge that answers go to. A plain guarded pointer: answers can arrive on any Java
// thread, and the bridge may go away while one is being handed over.
std::mutex g_routeMutex;
const JniHost* g_route = nullptr;

// The count indexes the table directly, so callers must have checked that it is at most 3.
const char* SignatureFor(size_t argumentCount) {
  static constexpr const char* kSignatures[] = {
      "()V",
      "(Ljava/lang/String;)V",
      "(Ljava/lang/String;Ljava/lang/String;)V",
      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
  };
  return kSignatures[argumentCount];
}

// Clears the pending exception and says what it was. Its own lookups are checked too, so
// that no exception is left behind.
std::string TakeException(JNIEnv& env) {
  // The exception is fetched before it is cleared, and cleared before the lookups below, which JNI
  // forbids while one is pending.
  jthrowable thrown = env.ExceptionOccurred();
  env.ExceptionClear();
  if (!thrown) return "an unknown Java error";
  LocalRef thrownRef(env, thrown);
  LocalRef type(env, env.GetObjectClass(thrown));
  jmethodID toString =
      env.GetMethodID(static_cast<jclass>(type.get()), "toString", "()Ljava/lang/String;");
  if (env.ExceptionCheck() || !toString) {
    env.ExceptionClear();
    return "a Java exception";
  }
  LocalRef text(env, env.CallObjectMethod(thrown, toString));
  if (env.ExceptionCheck()) {
    env.ExceptionClear();
    return "a Java exception";
  }
  return ToUtf8(env, static_cast<jstring>(text.get()));
}

// Java's unqualified method names exclude these characters.
bool IsJavaMethodName(std::string_view name) {
  // The explicit length 9 keeps the trailing NUL in the set; a plain literal would end before it.
  return !name.empty() &&
         name.find_first_of(std::string_view(".;[/<>()\0", 9)) == std::string_view::npos;
}

// Runs on whichever Java thread answers. The lock is held while the sink runs, so the bridge's
// destructor waits for an answer in progress; for the same reason the sink must not destroy the
// bridge. With no route set, the message is dropped.
void JNICALL NativeSendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring value) {
  // Nothing may escape into the Java caller.
  try {
    Message message{ToUtf8(*env, object), ToUtf8(*env, method), ToUtf8(*env, value)};
    std::lock_guard lock(g_routeMutex);
    if (g_route) g_route->Answer(std::move(message));
  } catch (...) {
  }
}

}  // namespace

JNIEnv* AttachedEnv(JavaVM& vm) {
  JNIEnv* env = nullptr;
  const jint state = vm.GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (state == JNI_OK) return env;
  // Any other state, such as an unsupported version, cannot be cured by attaching.
  if (state != JNI_EDETACHED) return nullptr;
  JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("fpsgame native"), nullptr};
#ifdef __ANDROID__
  if (vm.AttachCurrentThread(&env, &args) != JNI_OK) return nullptr;
#else
  if (vm.AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
#endif
  // Touching the thread-local here arranges the detach at thread exit.
  t_detacher.vm = &vm;
  return env;
}

std::string ToUtf8(JNIEnv& env, jstring text) {
  if (!text) return "";
  const jsize length = env.GetStringLength(text);
  const jchar* units = env.GetStringChars(text, nullptr);
  if (!units) {
    env.ExceptionClear();  // out of memory: the text is lost, the caller goes on
    return "";
  }
  std::string out = Utf16ToUtf8(units, static_cast<size_t>(length));
  env.ReleaseStringChars(text, units);
  return out;
}

jstring NewJavaString(JNIEnv& env, std::string_view utf8) {
  const std::vector<uint16_t> units = Utf8ToUtf16(utf8);
  // An empty vector may have a null data pointer, so "" is passed as a valid pointer with length
  // 0.
  static const jchar kEmpty = 0;
  return env.NewString(units.empty() ? &kEmpty : units.data(), static_cast<jsize>(units.size()));
}

JniHost::JniHost(JavaVM& vm, JNIEnv& env, jobject activity, HostAnswerSink sink)
    : vm_(vm), sink_(std::move(sink)) {
  if (!activity) throw std::runtime_error("no host activity object");
  activity_ = env.NewGlobalRef(activity);
  {
    LocalRef type(env, env.GetObjectClass(activity));
    // The global reference keeps the class loaded, which keeps the cached method IDs valid.
    class_ = static_cast<jclass>(env.NewGlobalRef(type.get()));
  }
  JNINativeMethod answer{const_cast<char*>(kAnswerMethod), const_cast<char*>(kAnswerSignature),
                         reinterpret_cast<void*>(&NativeSendMessage)};
  // Failure is recorded and not thrown, since outgoing calls work without the answer method.
  if (env.RegisterNatives(class_, &answer, 1) == JNI_OK && !env.ExceptionCheck()) {
    answersRegistered_ = true;
  } else {
    registrationError_ = env.ExceptionCheck() ? TakeException(env) : "RegisterNatives failed";
  }
  std::lock_guard lock(g_routeMutex);
  // The newest bridge takes over the route, so answers go to its sink even if an older bridge
  // still exists.
  g_route = this;
}

JniHost::~JniHost() {
  {
    std::lock_guard lock(g_routeMutex);
    // A newer bridge may hold the route by now, and destroying this one must not cut it off.
    if (g_route == this) g_route = nullptr;
  }
  // The destructor may run on a thread the VM has not seen, and deleting global references needs
  // an environment for it.
  if (JNIEnv* env = AttachedEnv(vm_)) {
    env->DeleteGlobalRef(activity_);
    env->DeleteGlobalRef(class_);
  }
}

jmethodID JniHost::FindMethod(JNIEnv& env, std::string_view name, const char* signature,
                              std::string& error) {
  // The key is name plus signature, such as "ShowVideo()V". Names containing "(" are rejected in
  // Call, so two different pairs cannot form the same key.
  std::string key(name);
  key += signature;
  std::lock_guard lock(cacheMutex_);
  if (auto it = methodIds_.find(key); it != methodIds_.end()) return it->second;
  jmethodID id = env.GetMethodID(class_, Utf8ToModifiedUtf8(name).c_str(), signature);
  if (env.ExceptionCheck() || !id) {
    error = "the host has no method " + std::string(name) + signature;
    if (env.ExceptionCheck()) error += " (" + TakeException(env) + ")";
    // Misses are not cached, so a repeated call to an absent method looks it up again.
    return nullptr;
  }
  methodIds_.emplace(std::move(key), id);
  return id;
}

HostCallResult JniHost::Call(std::string_view method, const std::vector<std::string>& args) {
  // Guards the signature table and the fixed arrays below, which are indexed by argument count.
  if (args.size() > kMaxArguments)
    return HostCallResult::Failed("a host method takes at most 3 arguments");
  if (!IsJavaMethodName(method))
    // Appended, not prepended: GCC 12 -O3 reports a false -Wrestrict for "'" + string.
    return HostCallResult::Failed(
        std::string("'").append(method).append("' is not a Java method name"));
  JNIEnv* env = AttachedEnv(vm_);
  if (!env) return HostCallResult::Failed("this thread cannot attach to the Java VM");
  // An exception someone else left pending would make every JNI call below illegal.
  if (env->ExceptionCheck()) env->ExceptionClear();

  std::string error;
  jmethodID id = FindMethod(*env, method, SignatureFor(args.size()), error);
  if (!id) return HostCallResult::Failed(error);

  jvalue values[kMaxArguments] = {};
  // Holds the Java strings until the call has returned, then frees them on every way out,
  // including a failure halfway through the arguments.
  std::optional<LocalRef> strings[kMaxArguments];
  for (size_t i = 0; i < args.size(); ++i) {
    jstring s = NewJavaString(*env, args[i]);
    if (!s || env->ExceptionCheck())
      return HostCallResult::Failed("cannot pass an argument: " + TakeException(*env));
    strings[i].emplace(*env, s);
    values[i].l = s;
  }
  env->CallVoidMethodA(activity_, id, values);
  // A Java exception does not unwind C++ code; it stays pending until checked, so it is collected
  // here.
  if (env->ExceptionCheck())
    return HostCallResult::Failed(std::string(method) + " raised " + TakeException(*env));
  return HostCallResult::Done();
}

}  // namespace engine
