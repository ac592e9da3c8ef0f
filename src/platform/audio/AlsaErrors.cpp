#include "platform/audio/AlsaErrors.h"

#include <alsa/asoundlib.h>

namespace pimora::platform {
namespace {

void ignoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                     const char* /*fmt*/, ...) {}

}  // namespace

void silenceAlsaErrors() { snd_lib_error_set_handler(&ignoreAlsaError); }

}  // namespace pimora::platform
