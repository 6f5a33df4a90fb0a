#include "settings/SafeFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <optional>

namespace safefile {

namespace {

// Closes the descriptor at the end of its scope, keeping errno as it was.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now; false when closing reported an error.
  bool reset() {
    if (fd_ < 0) return true;
    const int saved = errno;
    const bool ok = ::close(fd_) == 0;
    if (ok) errno = saved;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

// A temporary file older than this was left by a save that never finished; a younger
// one may belong to another copy of the program saving at this moment.
constexpr std::time_t kStaleAfterSeconds = 60;

// Links followed before a chain counts as a loop, as the kernel does.
constexpr int kMaxLinks = 40;

// Opening never waits (a FIFO without a writer) and never makes a terminal ours.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool writeAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= written;
  }
  return true;
}

// The path a write really goes to: the end of a chain of symbolic links, which need
// not exist, or the path itself. Nothing when the chain loops or cannot be read.
std::optional<QByteArray> resolveLinks(QByteArray path) {
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.constData(), target, sizeof target);
    if (length < 0) return std::nullopt;
    if (length == ssize_t(sizeof target)) {
      errno = ENAMETOOLONG;
      return std::nullopt;
    }
    QByteArray next(target, length);
    // A relative target is relative to the link's own folder.
    if (!next.startsWith('/')) next.prepend(path.left(path.lastIndexOf('/') + 1));
    path = next;
  }
  errno = ELOOP;
  return std::nullopt;
}

// Opens a new file of a random name beside the target; -1 when the folder refuses.
int createTemporary(const QByteArray& folder, const QString& name, QByteArray& tempPath) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString random = QString::number(QRandomGenerator::global()->generate64(), 36);
    tempPath = folder + QFile::encodeName(u'.' + name + u'.' + random + QStringLiteral(".tmp"));
    const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Removes what earlier saves of `name` cut short left in the folder: regular files of
// our own, by their exact name pattern, old enough that no save can still be using them.
void removeStaleTemporaries(const QByteArray& folder, const QString& name) {
  const QByteArray dirPath = folder.isEmpty() ? QByteArray(".") : folder;
  DIR* dir = ::opendir(dirPath.constData());
  if (!dir) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    if (!isTemporaryOf(name, QFile::decodeName(entry->d_name))) continue;
    struct stat status {};
    if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) continue;
    if (now - status.st_mtime < kStaleAfterSeconds) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

void syncFolder(const QByteArray& folder) {
  Descriptor dir(::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

bool writeInPlace(const QByteArray& path, const QByteArray& bytes) {
  Descriptor file(::open(path.constData(), O_WRONLY | O_NOFOLLOW | kOpenFlags));
  if (!file.valid()) return false;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return false;
  if (!S_ISREG(status.st_mode)) {
    errno = EINVAL;
    return false;
  }
  // Back to blocking writes, so a full pipe of bytes is never cut short.
  ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
  // Overwrite first and cut after, so the file is never empty on the way.
  return writeAll(file.get(), bytes) && ::ftruncate(file.get(), bytes.size()) == 0 && ::fsync(file.get()) == 0 &&
         file.reset();
}

}  // namespace

bool isTemporaryOf(const QString& name, const QString& entry) {
  const QString prefix = u'.' + name + u'.';
  const QString suffix = QStringLiteral(".tmp");
  if (!entry.startsWith(prefix) || !entry.endsWith(suffix)) return false;
  const QStringView random = QStringView(entry).sliced(prefix.size());
  if (random.size() < suffix.size() + 1 || random.size() > suffix.size() + 13) return false;
  for (QChar c : random.chopped(suffix.size())) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'))) return false;
  }
  return true;
}

Contents read(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const auto failed = [] {
    return Contents{errno == ENOENT ? Contents::State::missing : Contents::State::unusable, {}};
  };
  const auto usable = [](const struct stat& status) { return S_ISREG(status.st_mode) && status.st_size <= kMaxBytes; };
  // The type first, so that a FIFO or a device is never opened at all.
  struct stat status {};
  if (::stat(name.constData(), &status) != 0) return failed();
  if (!usable(status)) return {Contents::State::unusable, {}};
  Descriptor file(::open(name.constData(), O_RDONLY | kOpenFlags));
  if (!file.valid()) return failed();
  // Again on what was opened: the path may have been replaced in between.
  if (::fstat(file.get(), &status) != 0 || !usable(status)) return {Contents::State::unusable, {}};
  Contents contents{Contents::State::read, {}};
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {Contents::State::unusable, {}};
    if (got == 0) return contents;
    contents.bytes.append(buffer, got);
    if (contents.bytes.size() > kMaxBytes) return {Contents::State::unusable, {}};  // it grew as we read
  }
}

bool write(const QString& path, const QByteArray& bytes) {
  if (bytes.size() > kMaxBytes) {
    errno = EFBIG;
    return false;
  }
  const std::optional<QByteArray> resolved = resolveLinks(QFile::encodeName(path));
  if (!resolved) return false;
  const QByteArray& target = *resolved;
  struct stat old {};
  const bool exists = ::lstat(target.constData(), &old) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && !S_ISREG(old.st_mode)) {
    // A folder, a device or a FIFO is never replaced.
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  const QByteArray folder = target.left(target.lastIndexOf('/') + 1);
  const QString name = QFile::decodeName(target.mid(folder.size()));
  removeStaleTemporaries(folder, name);

  QByteArray tempPath;
  Descriptor temp(createTemporary(folder, name, tempPath));
  if (!temp.valid()) return exists && writeInPlace(target, bytes);

  // The new file takes the permissions and, where allowed, the owner of the old one.
  if (exists) {
    ::fchmod(temp.get(), old.st_mode & 07777);
    if (::fchown(temp.get(), old.st_uid, old.st_gid) != 0) {
      // Only root may give a file away; another user keeps the file as their own.
    }
  }

  bool ok = writeAll(temp.get(), bytes) && ::fsync(temp.get()) == 0 && temp.reset() &&
            ::rename(tempPath.constData(), target.constData()) == 0;
  if (!ok) {
    const int reason = errno;
    ::unlink(tempPath.constData());
    // A file that is itself a mount point cannot be renamed over; it can be rewritten.
    if (exists && (reason == EBUSY || reason == EXDEV)) return writeInPlace(target, bytes);
    errno = reason;
    return false;
  }
  syncFolder(folder);
  return true;
}

}  // namespace safefile
