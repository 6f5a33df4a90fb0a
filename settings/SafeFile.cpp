#include "settings/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// The file a write really goes to: the target of a symbolic link, else the path.
QString resolveLinks(const QString& path) {
  const QFileInfo info(path);
  if (!info.isSymLink()) return path;
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// Opens a new file of a random name beside the target; -1 when the folder refuses.
int createTemporary(const QString& folder, const QString& name, QByteArray& tempPath) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString candidate = folder + u'.' + name + u'.' +
                              QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
    tempPath = QFile::encodeName(candidate);
    const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void syncFolder(const QString& folder) {
  Descriptor dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

bool writeInPlace(const QByteArray& path, const QByteArray& bytes) {
  Descriptor file(::open(path.constData(), O_WRONLY | O_CLOEXEC));
  if (!file.valid()) return false;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return false;
  if (!S_ISREG(status.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // Overwrite first and cut after, so the file is never empty on the way.
  return writeAll(file.get(), bytes) && ::ftruncate(file.get(), bytes.size()) == 0 && ::fsync(file.get()) == 0 &&
         file.reset();
}

}  // namespace

std::optional<QByteArray> read(const QString& path) {
  Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return std::nullopt;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  QByteArray bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

bool write(const QString& path, const QByteArray& bytes) {
  const QString target = resolveLinks(path);
  const QByteArray targetPath = QFile::encodeName(target);
  const qsizetype slash = target.lastIndexOf(u'/');
  const QString folder = slash >= 0 ? target.left(slash + 1) : QString();
  const QString name = target.mid(slash + 1);

  QByteArray tempPath;
  Descriptor temp(createTemporary(folder, name, tempPath));
  if (!temp.valid()) return writeInPlace(targetPath, bytes);

  // The new file takes the permissions and, where allowed, the owner of the old one.
  struct stat old {};
  if (::stat(targetPath.constData(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(temp.get(), old.st_mode & 07777);
    if (::fchown(temp.get(), old.st_uid, old.st_gid) != 0) {
      // Only root may give a file away; another user keeps the file as their own.
    }
  }

  bool ok = writeAll(temp.get(), bytes) && ::fsync(temp.get()) == 0 && temp.reset() &&
            ::rename(tempPath.constData(), targetPath.constData()) == 0;
  if (!ok) {
    const int reason = errno;
    ::unlink(tempPath.constData());
    // A file that is itself a mount point cannot be renamed over; it can be rewritten.
    if (reason == EBUSY || reason == EXDEV) return writeInPlace(targetPath, bytes);
    errno = reason;
    return false;
  }
  syncFolder(folder.isEmpty() ? QStringLiteral(".") : folder);
  return true;
}

}  // namespace safefile
