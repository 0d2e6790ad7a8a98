// OpenScriptFile: a name beginning with a backslash is a device file, any other
// a file of this machine; either is read as a stream of bytes.
#include "script/script_file.h"

#include <memory>

#include "platform/files/device_fs.h"
#include "platform/files/host_file.h"
#include "platform/text/encoding.h"

namespace {

class DeviceFile {
 public:
  explicit DeviceFile(files::Handle handle) : handle(handle) {}
  ~DeviceFile() { files::Close(handle); }
  DeviceFile(const DeviceFile&) = delete;
  DeviceFile& operator=(const DeviceFile&) = delete;
  const files::Handle handle;
};

}  // namespace

std::optional<ScriptByteSource> OpenScriptFile(std::wstring_view name) {
  if (name.empty()) return std::nullopt;
  if (name.front() == L'\\') {
    const files::Handle h = files::Open(name, files::Access::Read, files::Disposition::OpenExisting);
    if (h == files::kInvalidHandle) return std::nullopt;
    // ScriptByteSource is a std::function, which needs a copyable target, so the non-copyable
    // owner sits behind a shared_ptr.
    auto file = std::make_shared<DeviceFile>(h);
    return ScriptByteSource([file](char* buffer, std::size_t size) {
      return files::Read(file->handle, buffer, size);
    });
  }
  std::shared_ptr<files::HostFileReader> file = files::HostFileReader::Open(text::ToUtf8(name));
  if (!file) return std::nullopt;
  return ScriptByteSource([file](char* buffer, std::size_t size) { return file->Read(buffer, size); });
}
