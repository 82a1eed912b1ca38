#pragma once

#include "platform/speech_toolkit/model_manifest.h"
#include "platform/speech_toolkit/toolkit_outcome.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace mirovane::platform {

// The toolkit's model folder: one subfolder per hub repository, filled on demand from the hub
// and loaded only when every file has its pinned size and SHA-256. Calls block; each fetch runs
// an event loop of its own on the calling thread, so it may be any thread but the GUI's.
class ModelStore {
public:
    struct Hub {
        QString endpoint; // without a trailing slash
        QByteArray token; // sent as bearer when not empty; never written anywhere
    };

    struct Control {
        // Bytes in place so far and in all; called on the fetching thread.
        std::function<void(qint64 done, qint64 total)> progress;
        // Asked while fetching; true ends the fetch, which keeps what it has for a later resume.
        std::function<bool()> cancelled;
        // false: only what is on disk counts.
        bool download = true;
    };

    // HF_ENDPOINT when set, else the hub's own address; HF_TOKEN when set.
    static Hub hubFromEnvironment();
    // $XDG_DATA_HOME/Mirovane/Models.
    static QString defaultRoot();

    explicit ModelStore(QString root = defaultRoot(), Hub hub = hubFromEnvironment());

    QString folder(const ModelManifest& manifest) const;
    // Whether every file lies in the folder with its pinned size and sum; no network.
    Status verify(const ModelManifest& manifest) const;
    // The verified folder, fetching what is missing or wrong first when the control allows it.
    Outcome<QString> ensure(const ModelManifest& manifest, const Control& control) const;

private:
    Status fetchFile(
        const ModelManifest& manifest, const ModelFile& file, qint64 doneBefore, const Control& control) const;
    Status askHub(const ModelManifest& manifest, const Control& control) const;

    QString m_root;
    Hub m_hub;
};

} // namespace mirovane::platform
