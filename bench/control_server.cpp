// The control server: the state object, request parsing, and wrk against a listening server.
// wrk runs as a child process; its duration is MIROVANE_WRK_SECONDS (default 10 s for one
// client, 30 s for 200).

#include "remote/control_http.h"
#include "remote/control_request_reader.h"
#include "support/control_stage.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

using namespace mirovane;
using mirovane::bench::Stage;

namespace {

void BM_StateSnapshot(benchmark::State& state)
{
    Stage stage(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(stage.server->snapshot());
    state.counters["bytes"] = double(stage.server->snapshot().size());
}

// A command batch as a client sends it: the usual headers and a JSON body, 1 KB in all.
QByteArray commandRequest()
{
    QByteArray body = R"({"commands":[{"name":"setSpeed","value":120},{"name":"setUI","value":{"scripts":false}})";
    while (body.size() < 760)
        body += R"(,{"name":"adjustFontSize","value":2})";
    body += "]}";
    QByteArray head = "POST /v1/commands HTTP/1.1\r\nHost: 127.0.0.1:43219\r\n"
                      "Authorization: Bearer 0123456789abcdef0123456789abcdef0123456789abcdef\r\n"
                      "User-Agent: curl/7.88.1\r\nAccept: */*\r\nContent-Type: application/json\r\n"
                      "Content-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n";
    return head + body;
}

// Only header lines: twenty of them.
QByteArray headerRequest()
{
    QByteArray request = "GET /v1/state?verbose=1&x=%C3%BC HTTP/1.1\r\nHost: 127.0.0.1:43219\r\n"
                         "Authorization: Bearer 0123456789abcdef0123456789abcdef0123456789abcdef\r\n"
                         "User-Agent: curl/7.88.1\r\nAccept: */*\r\n";
    for (int i = 0; request.size() < 1000; ++i)
        request += "X-Header-" + QByteArray::number(i) + ": some value of a header line\r\n";
    return request + "\r\n";
}

// The tail of single parses, timed one by one after the measured loop so that the clock's own
// cost stays out of the benchmark's figure: median, p90, p99 and max in microseconds.
void parseTail(benchmark::State& state, const QByteArray& request)
{
    std::vector<double> us(20000);
    for (double& time : us) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ControlHttp::parse(request));
        time = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p90_us"] = us[us.size() * 90 / 100];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
}

void BM_ParseRequest1K(benchmark::State& state)
{
    const QByteArray request = commandRequest();
    for (auto _ : state)
        benchmark::DoNotOptimize(ControlHttp::parse(request));
    state.SetBytesProcessed(state.iterations() * request.size());
    state.counters["bytes"] = double(request.size());
    parseTail(state, request);
}

void BM_ParseHeaders1K(benchmark::State& state)
{
    const QByteArray request = headerRequest();
    for (auto _ : state)
        benchmark::DoNotOptimize(ControlHttp::parse(request));
    state.SetBytesProcessed(state.iterations() * request.size());
    parseTail(state, request);
}

void BM_ReaderByteByByte16K(benchmark::State& state)
{
    QByteArray request = "GET / HTTP/1.1\r\n";
    while (request.size() < 16000)
        request += "X-Pad: " + QByteArray(60, 'p') + "\r\n";
    request += "\r\n";
    for (auto _ : state) {
        ControlRequestReader reader;
        for (qsizetype i = 0; i < request.size(); ++i)
            reader.append(QByteArrayView(request).sliced(i, 1));
        benchmark::DoNotOptimize(reader.kind());
    }
}

void runWrk(benchmark::State& state, int threads, int connections, int defaultSeconds)
{
    const QString wrk = QStandardPaths::findExecutable(QStringLiteral("wrk"));
    if (wrk.isEmpty()) {
        state.SkipWithError("wrk is not installed");
        return;
    }
    const int seconds = qEnvironmentVariableIntValue("MIROVANE_WRK_SECONDS") > 0
        ? qEnvironmentVariableIntValue("MIROVANE_WRK_SECONDS")
        : defaultSeconds;
    Stage stage(10, 5);
    stage.server->listen(0);
    if (!stage.server->isListening()) {
        state.SkipWithError("the server does not listen");
        return;
    }
    QString output;
    for (auto _ : state) {
        QProcess process;
        process.start(wrk,
            { QStringLiteral("-t%1").arg(threads), QStringLiteral("-c%1").arg(connections),
                QStringLiteral("-d%1s").arg(seconds), QStringLiteral("--latency"), QStringLiteral("-H"),
                QStringLiteral("Authorization: Bearer ") + stage.server->token(),
                QStringLiteral("http://127.0.0.1:%1/v1/state").arg(stage.server->port()) });
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
        output = QString::fromUtf8(process.readAllStandardOutput());
    }
    const auto number = [&output](const QString& pattern) {
        const auto match = QRegularExpression(pattern).match(output);
        return match.hasMatch() ? match.captured(1).toDouble() : -1.0;
    };
    const auto latencyMs = [&output](const QString& percentile) {
        const auto match
            = QRegularExpression(QStringLiteral("\\s%1%\\s+([0-9.]+)(us|ms|s)").arg(percentile)).match(output);
        if (!match.hasMatch())
            return -1.0;
        const double value = match.captured(1).toDouble();
        const QString unit = match.captured(2);
        return unit == QLatin1String("us") ? value / 1000.0 : unit == QLatin1String("s") ? value * 1000.0 : value;
    };
    state.counters["requests_per_s"] = number(QStringLiteral("Requests/sec:\\s+([0-9.]+)"));
    state.counters["p50_ms"] = latencyMs(QStringLiteral("50"));
    state.counters["p99_ms"] = latencyMs(QStringLiteral("99"));
    state.counters["non_2xx"] = std::max(0.0, number(QStringLiteral("Non-2xx or 3xx responses:\\s+([0-9]+)")));
    const auto errors
        = QRegularExpression(QStringLiteral("Socket errors: connect (\\d+), read (\\d+), write (\\d+), timeout (\\d+)"))
              .match(output);
    state.counters["socket_errors"] = errors.hasMatch() ? errors.captured(1).toDouble() + errors.captured(2).toDouble()
            + errors.captured(3).toDouble() + errors.captured(4).toDouble()
                                                        : 0.0;
}

void BM_WrkOneClient(benchmark::State& state)
{
    runWrk(state, 1, 1, 10);
}

void BM_Wrk200Clients(benchmark::State& state)
{
    runWrk(state, 4, 200, 30);
}

} // namespace

BENCHMARK(BM_StateSnapshot)
    ->Args({ 10, 5 })
    ->Args({ 100, 50 })
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_ParseRequest1K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseHeaders1K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReaderByteByByte16K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrkOneClient)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Wrk200Clients)->Iterations(1)->Unit(benchmark::kSecond);
