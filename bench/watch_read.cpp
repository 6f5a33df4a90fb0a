// What one look at a process's memory costs, and what a look costs on an idle Qt
// event loop: the ways to read a process's resident size from /proc, each timed over
// many reads of a child process that only sleeps, and a QTimer on an otherwise idle
// event loop with an empty handler and with the renderer memory watch's read, counted
// in CPU ns a tick from the kernel's per-thread clock. Prints one line a way: ns per
// read, or ns per tick and the ticks. Single thread (the GUI thread for the timer runs).
//   bench_watch_read [READS] [TICKS]   (default 20000 reads, 100 ticks of 20 ms)
#include <QCoreApplication>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "web/RendererMemoryWatch.h"

namespace {

qint64 nowNs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Wall ns a call, over `reads` calls; the result is kept so the calls are not dropped.
double perCall(int reads, const std::function<qint64()>& call) {
  volatile qint64 sink = 0;
  const qint64 start = nowNs(CLOCK_MONOTONIC);
  for (int i = 0; i < reads; ++i) sink = sink + call();
  return double(nowNs(CLOCK_MONOTONIC) - start) / reads;
}

qint64 statusRss(const std::string& path) {
  char text[4096];
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const ssize_t size = fd < 0 ? -1 : ::read(fd, text, sizeof text - 1);
  if (fd >= 0) ::close(fd);
  if (size <= 0) return -1;
  text[size] = '\0';
  const char* line = std::strstr(text, "VmRSS:");
  return line ? std::strtoll(line + 6, nullptr, 10) * 1024 : -1;
}

qint64 statmKept(int fd, bool usePread) {
  char text[128];
  ssize_t size;
  if (usePread) {
    size = ::pread(fd, text, sizeof text - 1, 0);
  } else {
    if (::lseek(fd, 0, SEEK_SET) != 0) return -1;
    size = ::read(fd, text, sizeof text - 1);
  }
  if (size <= 0) return -1;
  text[size] = '\0';
  char* end = nullptr;
  std::strtoll(text, &end, 10);
  return std::strtoll(end, nullptr, 10);
}

// CPU ns of this thread a tick of a `periodMs` timer over `ticks` ticks, the handler doing `work`.
double perTick(int ticks, int periodMs, const std::function<void()>& work) {
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  int left = ticks;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    work();
    if (--left == 0) QCoreApplication::quit();
  });
  timer.start(periodMs);
  const qint64 start = nowNs(CLOCK_THREAD_CPUTIME_ID);
  QCoreApplication::exec();
  return double(nowNs(CLOCK_THREAD_CPUTIME_ID) - start) / ticks;
}

// CPU ns of a thread of its own a wake, sleeping `periodMs` between `ticks` wakes, each doing `work`.
double perSleep(int ticks, int periodMs, const std::function<void()>& work) {
  double ns = 0;
  std::thread sleeper([&] {
    const qint64 start = nowNs(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < ticks; ++i) {
      const timespec pause{0, periodMs * 1000000L};
      ::clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, nullptr);
      work();
    }
    ns = double(nowNs(CLOCK_THREAD_CPUTIME_ID) - start) / ticks;
  });
  sleeper.join();
  return ns;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int reads = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int ticks = argc > 2 ? std::atoi(argv[2]) : 100;
  const pid_t child = ::fork();
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string proc = "/proc/" + std::to_string(child);
  const int statm = ::open((proc + "/statm").c_str(), O_RDONLY | O_CLOEXEC);

  std::printf("status, opened and read each time     %8.0f ns a read\n",
              perCall(reads, [&] { return statusRss(proc + "/status"); }));
  std::printf("statm, opened and read each time      %8.0f ns a read\n",
              perCall(reads, [&] { return RendererMemoryWatch::residentBytes(child); }));
  std::printf("statm kept open, lseek and read       %8.0f ns a read\n",
              perCall(reads, [&] { return statmKept(statm, false); }));
  std::printf("statm kept open, pread                %8.0f ns a read\n",
              perCall(reads, [&] { return statmKept(statm, true); }));
  std::printf("20 ms timer, empty handler            %8.0f CPU ns a tick (%d ticks)\n", perTick(ticks, 20, [] {}),
              ticks);
  std::printf("20 ms timer, statm pread              %8.0f CPU ns a tick (%d ticks)\n",
              perTick(ticks, 20, [&] { statmKept(statm, true); }), ticks);
  std::printf("a thread sleeping 20 ms, statm pread   %8.0f CPU ns a wake (%d wakes)\n",
              perSleep(ticks, 20, [&] { statmKept(statm, true); }), ticks);

  ::close(statm);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return 0;
}
