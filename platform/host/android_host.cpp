// The host activity on a phone, from SDL's Android glue (built for Android only).
#ifdef __ANDROID__
#include <SDL_system.h>

#include "platform/host/jni_host.h"

namespace engine {

std::unique_ptr<HostBridge> MakeAndroidHost(HostAnswerSink sink) {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());  // SDL attaches the thread
  if (!env) return MakeNoHost();
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());  // a local reference
  if (!activity) return MakeNoHost();
  JavaVM* vm = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK || !vm) {
    env->DeleteLocalRef(activity);
    return MakeNoHost();
  }
  auto host = std::make_unique<JniHost>(*vm, *env, activity, std::move(sink));
  env->DeleteLocalRef(activity);
  return host;
}

}  // namespace engine
#endif
