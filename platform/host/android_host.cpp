// The host activity on a phone. The bridge over an activity and its thread's environment
// is built on every platform (the desktop tests run it against the stand-in class); only
// taking them from SDL's Android glue is Android's own.
#include "platform/host/jni_host.h"

#ifdef __ANDROID__
#include <SDL_system.h>
#endif

namespace engine {

std::unique_ptr<HostBridge> MakeActivityHost(JNIEnv* env, jobject activity, HostAnswerSink sink) {
  if (!env || !activity) return MakeNoHost();
  JavaVM* vm = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK || !vm) return MakeNoHost();
  // Registers the answer method on the activity's class (see JniHost).
  return std::make_unique<JniHost>(*vm, *env, activity, std::move(sink));
}

#ifdef __ANDROID__
std::unique_ptr<HostBridge> MakeAndroidHost(HostAnswerSink sink) {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());  // SDL attaches the thread
  if (!env) return MakeNoHost();
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());  // a local reference
  std::unique_ptr<HostBridge> host = MakeActivityHost(env, activity, std::move(sink));
  if (activity) env->DeleteLocalRef(activity);  // the bridge keeps a global one
  return host;
}
#endif

}  // namespace engine
