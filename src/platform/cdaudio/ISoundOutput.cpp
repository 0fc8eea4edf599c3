/*
 * Keeps the process's one sound output factory in a function-local static, made at first use;
 * while it is empty, MakeSoundOutput gives null.
 */
#include "platform/cdaudio/ISoundOutput.h"

#include "platform/cdaudio/CdAudio.h"

namespace alv {

namespace {
SoundOutputFactory& Factory()
{
    static SoundOutputFactory factory;
    return factory;
}
} // namespace

std::unique_ptr<ISoundOutput> MakeSoundOutput()
{
    return Factory() ? Factory()() : nullptr;
}

void SetSoundOutputFactory(SoundOutputFactory factory)
{
    Factory() = std::move(factory);
}

Error NoSoundDeviceError()
{
    return MakeCdError(CdError::NoSoundDevice);
}

} // namespace alv
