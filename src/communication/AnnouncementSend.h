#pragma once

#include "communication/WorkBar.h"
#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <functional>

namespace tessaly::communication {

// Announcements to families travel through the parents' application's cloud table
// `cadcomunicado`: the office pushes unread ones, the application records readings there, and the
// pull brings the readings back into the school's own `cadcomunicado`.

struct Announcement {
    int codcomunicado = 0;
    int codcli = 0;
    QString cliente;
    QString comunicado;
    QDate dtcomunicado;
    QTime hrcomunicado;
};

enum class AnnouncementScope { Student, Class, AllStudents };

// Each student's unread active announcement of lowest code, for one student, the students enrolled
// in one class, or every student enrolled in `year`; one statement, by student name.
QList<Announcement> PendingAnnouncements(db::Database& local, AnnouncementScope scope, int code, int year);

// Adds the announcements whose code is not in `list` yet; returns how many were added.
int AddToSendList(QList<Announcement>& list, const QList<Announcement>& found);

// Read receipts: the cloud's readings not pulled yet, read part by part along the cloud's key (the first
// read counts them all, for the bar), the local rows with that code and student of each part updated
// (locked in key order, written in as few statements as the packet takes), then the cloud's reset of
// exactly those rows while they still hold the reading taken, in plain statements as few as the cloud's
// packet takes (a reading of a code this school does not hold stays in the cloud for its owner; one the
// family's device wrote after the read stays for the next pull). Each part is sized by the cloud's own
// time for the parts before it (its reads and resets, the link's round trips left out: about a second),
// never by the link's delay nor by the school's load, up to 20,000 readings (memory stays flat). The
// school's rows are written on a connection and a thread of their own while the cloud reads the next
// part, so neither waits for the other and the window's thread only draws (without a second connection,
// on the school's own connection through RunOnCaller). All or nothing: the school's rows in one
// transaction, committed before the cloud's resets (in one transaction of their own when there are
// several parts), so a pull stopped anywhere leaves every reading for the next one, and one stopped
// between the two commits only repeats the same local update next time. A lock conflict on either side
// runs the whole pull again once (db::RetryOnLockConflict) before it is said. One part (two cloud
// statements) for up to 2,000 readings. `progress(done, total)` follows the readings handled, and so
// does `bar`, given one, with each part as it goes. Returns the rows taken. Run on a CloudThread, it
// ends at its user's stop before its next statement (StopPoint: CloudWorkStopped, the school and the
// cloud as they were before it).
int PullAnnouncementReadings(db::Database& local, db::Database& cloud,
                             const std::function<void(int done, int total)>& progress = {}, WorkBar* bar = nullptr);

struct AnnouncementPushResult {
    int sent = 0;
    int alreadyThere = 0;
};

// Appends the list's announcements that the cloud lacks, in as few statements as the cloud's packet
// takes, each sized to take the cloud itself about a second (one transaction when more than one), after
// one read of the codes the cloud holds already (as few reads as its packet takes, for a list longer than
// one holds), which are left out. A lock on the school's company row is held meanwhile
// (through RunOnCaller), so two workstations pushing at once never append one code twice.
// `progress(handled, total)` follows the announcements sent, and so does `bar`, given one, with each
// statement as it goes. Run on a CloudThread, it ends at its user's stop before its next statement
// (StopPoint: CloudWorkStopped, nothing sent).
AnnouncementPushResult PushAnnouncements(db::Database& local, db::Database& cloud, const QList<Announcement>& list,
                                         const std::function<void(int handled, int total)>& progress = {},
                                         WorkBar* bar = nullptr);

}  // namespace tessaly::communication
