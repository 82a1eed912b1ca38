#include "engines/asr_smoke_test.h"

#include <cstdio>
#include <cstdlib>

namespace mirovane::AsrSmokeTest {

void runIfRequested(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--asr-smoke"));
    if (at < 0)
        return;
    const int status = run(arguments.mid(at + 1));
    std::fflush(stdout);
    std::exit(status);
}

int run(const QStringList& parameters)
{
    Q_UNUSED(parameters);
    std::fputs("asr-smoke: Der Sprach-Selbsttest ist in dieser Version nicht enthalten.\n", stdout);
    return 2;
}

} // namespace mirovane::AsrSmokeTest
