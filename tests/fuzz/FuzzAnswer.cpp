// The service's answers, both kinds, on any bytes.

#include "search/AnswerParsing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    AnswerState indexState, detailState;
    ParseIndexAnswer(answer, &indexState);
    ParseDetailAnswer(answer, &detailState);
    return 0;
}
