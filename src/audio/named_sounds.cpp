/*
 * Starts and stops the sounds of scene objects found by name at the time of the call.
 */
#include "audio/named_sounds.h"

#include <fmt/format.h>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace audio {
namespace {

engine::AudioSource* SourceOf(std::string_view objectName) {
  engine::GameObject* object = engine::Find(objectName);
  engine::AudioSource* source =
      object != nullptr ? object->GetComponent<engine::AudioSource>() : nullptr;
  // A missing object and an object without a source end in the same message; the callers then do
  // nothing.
  if (source == nullptr) {
    engine::Log::Error(
        fmt::format("No sound object \"{}\" with an audio source in this scene", objectName));
  }
  return source;
}

}  // namespace

void StartSound(std::string_view objectName) {
  if (engine::AudioSource* source = SourceOf(objectName)) source->Play();
}

void StopSound(std::string_view objectName) {
  if (engine::AudioSource* source = SourceOf(objectName)) source->Stop();
}

}  // namespace audio
