#pragma once

#include "app/app_model.h"
#include "fakes/fake_file_chooser.h"
#include "support/test_environment.h"

#include <QFile>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace mirovane::test {

// A model on its own folder whose file dialogs answer from a fake, for tests that import and
// export through the model.
class ChooserModelFixture : public ::testing::Test {
protected:
    ChooserModelFixture()
        : folder(makeTempDir())
        , model(folder, AppModel::Timing { std::chrono::milliseconds(50), std::chrono::milliseconds(20) })
    {
        auto fake = std::make_unique<FakeFileChooser>();
        chooser = fake.get();
        model.setFileChooser(std::move(fake));
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A file of this many bytes that takes no room on disk.
    QString sized(const QString& name, qint64 size) const
    {
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
        return path;
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString folder;
    AppModel model;
    FakeFileChooser* chooser = nullptr;
};

} // namespace mirovane::test
