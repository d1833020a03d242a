/*
 * Puts a transform at the world origin whatever its parent's offset, though a parent's scale still
 * applies.
 */
#include "publisher/ads/qv_kuozhan.h"

namespace publisher {

engine::Transform& QV_KuoZhan::Zero(engine::Transform& t_transform) {
  t_transform.SetPositionAndRotation(engine::Vec3(0), engine::Identity());
  t_transform.SetLocalScale(engine::Vec3(1));
  return t_transform;
}

}  // namespace publisher
