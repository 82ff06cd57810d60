// Long cloud work as its user lives it: refused rows cost no more memory than a clean push, and a push or a
// pull on a slow link ends at Esc or "Parar [Esc]", leaving the school and the cloud as they were.
#include "communication/AnnouncementSend.h"
#include "communication/GradesPush.h"
#include "communication/TfrmAtualizaNotas.h"
#include "communication/TfrmEnviarComunicado.h"
#include "core/Clock.h"
#include "ui/ScriptedDialogs.h"

#include "CloudFixture.h"
#include "DelayedCloud.h"
#include "GradeSchool.h"
#include "support/ProcessMemory.h"
#include "support/RoundTrips.h"
#include "support/SharedDatabaseTest.h"
#include "support/WindowSystemInput.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

using namespace tessaly;

namespace {

class CloudStop : public test::SharedDatabaseTest {
protected:
    void SetUp() override { startWithEmpty({"cadcomunicado"}); }
    // CHECKSUM TABLE of `tables` on `db`: equal when every row is as it was.
    static QString Checksums(db::Database& db, const QString& tables) {
        QStringList out;
        for (const db::Row& r : db.rows(QStringLiteral("checksum table %1 extended").arg(tables)))
            out << r.value("Checksum").toString();
        return out.join('/');
    }
    test::CloudDatabase cloud;
};

// The push of the school to the cloud: what it told, its statements and the memory it added at its peak.
struct Pushed {
    communication::GradesPushResult result;
    qint64 statements = 0;
    double peakMb = 0;
};
Pushed Push(db::Database& school, db::Database& cloud) {
    Pushed out;
    test::RoundTrips trips(cloud);
    test::ResetPeakMemory();
    const double before = test::StatusMb("VmRSS");
    {
        communication::CloudGradeSource source(school, 2025);
        out.result = communication::PushCloudGrades(cloud, source);
    }
    out.peakMb = test::StatusMb("VmHWM") - before;
    out.statements = trips.sinceLast();
    return out;
}

}  // namespace

// Fifty rows the cloud refuses among 24,000, spread over the school: every other row stored once, each refused
// one named; the memory the push adds at its peak that of a clean push of the same school plus a little, and
// its statements those of the clean push and five or so for each refused row.
TEST_F(CloudStop, FiftyRefusedRowsCostTheMemoryOfACleanPush) {
    test::BuildSchool(db(), 2000);
    if (!test::ResetPeakMemory()) GTEST_SKIP() << "the system does not let the peak memory be measured again";
    Push(db(), cloud.db());  // the cloud holds the school's earlier rows, as at every later push
    const Pushed clean = Push(db(), cloud.db());
    ASSERT_EQ(clean.result.rows, 24000);
    QStringList students;
    for (int i = 0; i < 50; ++i) students << QStringLiteral("'%1'").arg(7 + i * 40);
    cloud.db().exec(QStringLiteral("create trigger recusa before insert on notas for each row begin if"
                                   " new.ordemboletim = 5 and new.codcli in (%1) then signal sqlstate '45000'"
                                   " set message_text = 'recusada'; end if; end")
                        .arg(students.join(',')));
    const Pushed refused = Push(db(), cloud.db());
    std::cout << "clean push: " << clean.statements << " statements, " << qRound(clean.peakMb)
              << " MB at its peak; 50 refused: " << refused.statements << " statements, " << qRound(refused.peakMb)
              << " MB\n";
    EXPECT_EQ(refused.result.rows, 23950);
    ASSERT_EQ(refused.result.failed, 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(refused.result.failedStatements.value(i).contains(
            QStringLiteral(",  codcli='%1'\n").arg(7 + i * 40)))
            << refused.result.failedStatements.value(i).toStdString();
    EXPECT_EQ(refused.result.failedReasons.count(QStringLiteral("O servidor recusou a linha (erro 1644).")), 50);
    EXPECT_EQ(cloud.db().scalar("select count(*) from notas where cnpj = '12345678000190'").toInt(), 23950);
    EXPECT_EQ(cloud.db()
                  .scalar("select count(*) from (select codcli, ordemboletim from notas"
                          " group by codcli, ordemboletim having count(*) > 1) repetidas")
                  .toInt(),
              0);
    EXPECT_LE(refused.peakMb, clean.peakMb + 25) << "clean " << clean.peakMb << " MB, refused " << refused.peakMb;
    EXPECT_LE(refused.statements, clean.statements + 5 * 50 + 10);
}

namespace {

// Presses Esc on `w`, or clicks its "Parar [Esc]", as the window system hands them to the program, the first
// time `due` holds for its bar; then follows the bar until the work ends. `pressed` starts at the stop;
// `stopShownMs` is when the bar first said it stops.
struct StopWatch {
    QElapsedTimer pressed;
    qint64 stopShownMs = -1;
    QTimer look;
    StopWatch(QWidget* w, bool byClick, const std::function<bool(QProgressBar*)>& due) {
        QProgressBar* bar = w->findChild<QProgressBar*>("Gauge1");
        QObject::connect(&look, &QTimer::timeout, bar, [this, w, bar, byClick, due] {
            if (!pressed.isValid() && due(bar)) {
                pressed.start();
                QPushButton* stop = w->findChild<QPushButton*>("btnParar");
                if (byClick && stop)
                    test::QueueClick(stop);
                else
                    test::QueueKey(w, Qt::Key_Escape);
            } else if (pressed.isValid() && stopShownMs < 0 && bar->format().startsWith(QStringLiteral("Parando"))) {
                stopShownMs = pressed.elapsed();
            }
        });
        look.start(50);
    }
};

}  // namespace

// "Gerar" on a link of 150 ms each way, the cloud taking a fifth of a millisecond for each row (24,000 rows),
// stopped by Esc and by a click on "Parar [Esc]" once rows are sent: the push ends within a couple of seconds,
// the bar says so within one, the user reads that nothing changed, and the cloud holds its rows as before,
// this school's earlier ones and another school's.
TEST_F(CloudStop, EscOrParaEndsAGradePushLeavingTheCloudAsItWas) {
    test::BuildSchool(db(), 2000);
    {
        communication::CloudGradeSource earlier(db(), 2025);
        ASSERT_EQ(communication::PushCloudGrades(cloud.db(), earlier).rows, 24000);
    }
    cloud.db().exec("insert into notas (cnpj, cliente) values ('99999999000199', 'OUTRA ESCOLA')");
    cloud.db().exec("create trigger lenta before insert on notas for each row set @espera = sleep(0.0002)");
    const QString cloudBefore = Checksums(cloud.db(), "notas, cadcomunicado");
    const QString schoolBefore = Checksums(db(), "notas, cadcliente, cadmatricula");
    Clock::setFixed(QDateTime(QDate(2025, 5, 2), QTime(8, 0)));
    test::DelayedCloud link(cloud, 150);
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "Parar [Esc]" : "Esc");
        ui::ScriptedDialogs dialogs;
        communication::TfrmAtualizaNotas w;
        w.show();
        QPushButton* parar = w.findChild<QPushButton*>("btnParar");
        EXPECT_TRUE(parar && !parar->isVisible());
        StopWatch watch(&w, byClick, [](QProgressBar* bar) {
            return bar->format().startsWith(QString::fromUtf8("Enviando as notas")) && bar->value() > 24000;
        });
        dialogs.answerYes();
        QTest::mouseClick(w.findChild<QPushButton*>("btnGerar"), Qt::LeftButton);
        ASSERT_TRUE(watch.pressed.isValid()) << "the push ended before its rows went";
        const qint64 ended = watch.pressed.elapsed();
        std::cout << "stopped " << ended << " ms after the stop; the bar said so after " << watch.stopShownMs << " ms\n";
        EXPECT_LT(ended, 2500) << "the push went on after the stop";
        EXPECT_GE(watch.stopShownMs, 0);
        EXPECT_LT(watch.stopShownMs, 1000);
        EXPECT_EQ(dialogs.last().text,
                  QString::fromUtf8("Envio interrompido: nada foi alterado na nuvem, que continua com as notas que "
                                    "tinha antes."));
        EXPECT_TRUE(parar && !parar->isVisible());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(Checksums(cloud.db(), "notas, cadcomunicado").toStdString(), cloudBefore.toStdString());
        EXPECT_EQ(Checksums(db(), "notas, cadcliente, cadmatricula").toStdString(), schoolBefore.toStdString());
    }
    Clock::reset();
}

// "Atualizar" on a link of 150 ms each way with 110,000 readings to pull (several parts), stopped by Esc once
// the first part is written: the pull ends within a couple of seconds, the user reads that nothing changed,
// and neither the school's announcements nor the cloud's readings changed.
TEST_F(CloudStop, EscEndsAReadingsPullLeavingTheSchoolAndTheCloudAsTheyWere) {
    constexpr int kReadings = 110000;
    db().exec(QStringLiteral("insert into cadcomunicado (CodComunicado, CodCli, Comunicado, Ativo) "
                             "select seq, 1000 + seq, concat('Aviso ', seq), 'S' from seq_1_to_%1")
                  .arg(kReadings));
    cloud.db().exec(QStringLiteral("insert into cadcomunicado (codcomunicado, codcli, comunicado, dtlido, hrlido,"
                                   " imeilido, alterado) select seq, 1000 + seq, concat('Aviso ', seq), '2025-03-03'"
                                   " + interval seq mod 300 day, sec_to_time(seq * 7 mod 86400),"
                                   " concat('CELULAR-DA-FAMÍLIA-', seq), 'S' from seq_1_to_%1")
                        .arg(kReadings));
    const QString cloudBefore = Checksums(cloud.db(), "cadcomunicado");
    const QString schoolBefore = Checksums(db(), "cadcomunicado");
    test::DelayedCloud link(cloud, 150);
    ui::ScriptedDialogs dialogs;
    communication::TfrmEnviarComunicado w;
    w.show();
    StopWatch watch(&w, false, [](QProgressBar* bar) {
        // Counting the readings (the text holds the percentage), the first part written.
        return bar->format().startsWith(QString::fromUtf8("Buscando as leituras")) &&
               bar->format().contains(QStringLiteral("%p%")) && bar->value() >= 2000;
    });
    QTest::mouseClick(w.findChild<QPushButton*>("btnAtualizar"), Qt::LeftButton);
    ASSERT_TRUE(watch.pressed.isValid()) << "the pull ended before its first part was written";
    const qint64 ended = watch.pressed.elapsed();
    std::cout << "stopped " << ended << " ms after Esc; the bar said so after " << watch.stopShownMs << " ms\n";
    EXPECT_LT(ended, 2500) << "the pull went on after Esc";
    EXPECT_GE(watch.stopShownMs, 0);
    EXPECT_LT(watch.stopShownMs, 1000);
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Atualização interrompida: nenhuma leitura foi buscada e nada "
                                                     "foi alterado na escola nem na nuvem."));
    EXPECT_EQ(Checksums(cloud.db(), "cadcomunicado").toStdString(), cloudBefore.toStdString());
    EXPECT_EQ(Checksums(db(), "cadcomunicado").toStdString(), schoolBefore.toStdString());
}

// A cloud whose notas has no transactions (MyISAM) cannot undo what a push wrote there: Esc once rows are sent
// is answered on the bar at once, the push goes on to its end, every row stored once, and the user reads why
// it was not stopped.
TEST_F(CloudStop, APushOnACloudWithoutTransactionsGoesOnToItsEndAndSaysWhy) {
    test::BuildSchool(db(), 2000);
    {
        communication::CloudGradeSource earlier(db(), 2025);
        ASSERT_EQ(communication::PushCloudGrades(cloud.db(), earlier).rows, 24000);
    }
    cloud.db().exec("alter table notas engine = MyISAM");
    cloud.db().exec("create trigger lenta before insert on notas for each row set @espera = sleep(0.0002)");
    Clock::setFixed(QDateTime(QDate(2025, 5, 2), QTime(8, 0)));
    ui::ScriptedDialogs dialogs;
    communication::TfrmAtualizaNotas w;
    w.show();
    QString shownAfterStop;
    StopWatch watch(&w, false, [](QProgressBar* bar) {
        return bar->format().startsWith(QString::fromUtf8("Enviando as notas")) && bar->value() > 24000;
    });
    QObject::connect(&watch.look, &QTimer::timeout, &w, [&] {
        QProgressBar* bar = w.findChild<QProgressBar*>("Gauge1");
        if (watch.pressed.isValid() && shownAfterStop.isEmpty() && bar->format().startsWith(QString::fromUtf8("Não é")))
            shownAfterStop = bar->format();
    });
    dialogs.answerYes();
    QTest::mouseClick(w.findChild<QPushButton*>("btnGerar"), Qt::LeftButton);
    Clock::reset();
    ASSERT_TRUE(watch.pressed.isValid()) << "the push ended before its rows went";
    EXPECT_EQ(shownAfterStop.toStdString(),
              "Não é possível parar: a nuvem não desfaz o que já foi gravado nela. Continuando até o fim… %p%");
    EXPECT_EQ(dialogs.last().text.toStdString(),
              "Processo concluído com sucesso.\r\rO envio não pôde ser parado: a tabela de notas da nuvem não tem "
              "transações e não desfaz o que já foi gravado nela, então ele foi até o fim.");
    EXPECT_EQ(cloud.db().scalar("select count(*) from notas where cnpj = '12345678000190'").toInt(), 24000);
    EXPECT_EQ(cloud.db()
                  .scalar("select count(*) from (select codcli, ordemboletim from notas"
                          " group by codcli, ordemboletim having count(*) > 1) repetidas")
                  .toInt(),
              0);
}
