/*
 * Makes CD-Text readers through a replaceable factory, and falls back to the libcdio reader while
 * that factory is empty.
 */
#include "platform/cdtext/ICdTextReader.h"

#include "platform/cdtext/CdioCdTextReader.h"

namespace alv {

namespace {

// Built on first use, so static initialisation order does not matter.
CdTextReaderFactory& Factory()
{
    static CdTextReaderFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<ICdTextReader> CreateCdTextReader(const QString& imagePath)
{
    if (Factory())
        return Factory()(imagePath);
    return std::make_unique<CdioCdTextReader>(imagePath);
}

void SetCdTextReaderFactory(CdTextReaderFactory factory)
{
    Factory() = std::move(factory);
}

} // namespace alv
