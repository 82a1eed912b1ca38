#pragma once

#include <QString>
#include <memory>

namespace mirovane::test {

// A folder on a disk that the test fills up: a small tmpfs mounted for the test where the system
// lets it (as root), otherwise an ordinary folder behind a fake device whose writes through
// WholeFile fail once the disk counts as full.
class FullDisk {
public:
    enum class Kind { tmpfs, fakeDevice };

    // None when this kind cannot be had here (a mount without the privilege).
    static std::unique_ptr<FullDisk> make(Kind kind);
    ~FullDisk();

    QString folder() const { return m_folder; }
    // From now on no further byte fits.
    void fill();

    static const char* name(Kind kind) { return kind == Kind::tmpfs ? "tmpfs" : "fakeDevice"; }

private:
    FullDisk() = default;
    Kind m_kind = Kind::fakeDevice;
    QString m_folder;
    bool m_mounted = false;
};

} // namespace mirovane::test
