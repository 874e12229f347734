/*
 * Adds the audio source component to a registry under its type name.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& reg) { reg.Register<AudioSource>(); }

}  // namespace engine
