// Feeds arbitrary text to the evaluator of amount boxes. Run: scripts/fuzz.sh (or amount_fuzz corpus/).
#include "entry/BetParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    lhc::EvalAmount(QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    return 0;
}
