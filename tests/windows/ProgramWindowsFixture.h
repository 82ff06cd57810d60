#pragma once
// The whole program's windows on one test database: a scratch work folder with its settings file, the
// school's logo in the photo folder (the ID cards refuse to open without it), every window registered,
// and the administrator of a new database logged in before each test.
#include "app/ProgramWindows.h"
#include "core/Paths.h"
#include "shell/Login.h"
#include "support/TestDatabase.h"
#include "ui/Session.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tessaly::test {

class ProgramWindowsFixture : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        scratch_ = std::make_unique<QTemporaryDir>();
        qputenv("TESSALY_WORKDIR", scratch_->path().toUtf8());
        Settings::useFile(scratch_->path() + "/tessaly.ini");
        database_ = std::make_unique<TestDatabase>();
        QDir(scratch_->path()).mkpath(QStringLiteral("fotos"));
        QImage logo(120, 60, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        ASSERT_TRUE(logo.save(scratch_->filePath(QStringLiteral("fotos/logo.png"))));
        database_->db().exec("update cadempresa set logotipo = 'logo.png'");
        app::RegisterWindows();
    }
    static void TearDownTestSuite() {
        database_.reset();
        Settings::useFile({});
        scratch_.reset();
        ui::Session::reset();
    }

protected:
    void SetUp() override {
        QSqlQuery q = database_->db().exec(
            "select cadusuario.*, cadperfil.* from cadusuario, cadperfil "
            "where cadusuario.perfil = cadperfil.codperfil and cadusuario.codusur = 1");
        ASSERT_TRUE(q.next());
        shell::FillSession(ui::NamedRow::fromQuery(q), q.value("login").toString());
    }

    inline static std::unique_ptr<QTemporaryDir> scratch_;
    inline static std::unique_ptr<TestDatabase> database_;
};

}  // namespace tessaly::test
