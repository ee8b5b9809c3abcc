/*
 * Gives its object an audio source holding the clip named in the scene, without starting it.
 */
#include "audio/sound_object.h"

#include "engine/audio.h"
#include "engine/gameobject.h"
#include "engine/script_info.h"

const engine::ScriptInfo& SoundObject::Info() {
  static const engine::ScriptInfo info = engine::DescribeScript<SoundObject>("SoundObject")
                                             .Field("clip", &SoundObject::clip)
                                             .Field("seconds", &SoundObject::seconds)
                                             .Done();
  return info;
}

void SoundObject::Awake() {
  // An existing source is reused, keeping its other settings. The fields are read here once;
  // changing them later does not change the source's clip.
  auto* source = gameObject().GetComponent<engine::AudioSource>();
  if (source == nullptr) source = &gameObject().AddComponent<engine::AudioSource>();
  source->clip = &engine::LoadClip(clip, seconds);
}
