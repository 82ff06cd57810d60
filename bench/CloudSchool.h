#pragma once

// A school year whose grades and announcements go to the parents' cloud and web site, for the
// benchmarks of the pushes and the site export.
#include "db/Database.h"

#include <benchmark/benchmark.h>

namespace tessaly::bench {

constexpr int kCloudSchoolDisciplines = 12;

// `students` students of `year` whose family registered a device (the father's, the mother's or the
// guardian's, one in three each) and who have site logins, enrolled in 40 classes, each with a grade row
// of each of 12 disciplines (NULL grades, recoveries and words with accents among them) and one pending
// announcement; the company's tax id and two of the parameters' dates. Made once (the first call on the
// database); false after marking the benchmark skipped.
bool EnsureCloudSchool(benchmark::State& state, db::Database& db, int year, int students);

}  // namespace tessaly::bench
