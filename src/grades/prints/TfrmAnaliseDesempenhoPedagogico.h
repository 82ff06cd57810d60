#pragma once

#include "core/Fixed4.h"
#include "db/Database.h"
#include "grades/prints/PedagogicalAnalysis.h"
#include "grades/prints/RowsModel.h"
#include "ui/BaseWindow.h"

#include <QList>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace tessaly::grades::prints {

// "Análise de Desempenho Pedagógico": six read-only views of a school year's bimester averages and
// absences. Until a bimester is chosen in a tab, its view shows the first bimester of the year in the
// box, all classes, with the pass grade of the parameters.
class TfrmAnaliseDesempenhoPedagogico : public ui::BaseWindow {
    Q_OBJECT
public:
    enum Tab { BestGradesTab, LowestGradesTab, GradeCountsTab, MostAbsencesTab, AverageByClassTab, PerformancesTab };

    explicit TfrmAnaliseDesempenhoPedagogico(QWidget* parent = nullptr);

    QLineEdit* yearEdit() const { return year_; }
    QLineEdit* targetEdit() const { return target_; }
    QTabWidget* tabs() const { return tabs_; }
    RowsModel* model(Tab tab) const { return views_[tab].model; }
    QLabel* bimesterLabel(Tab tab) const { return views_[tab].bimesterLabel; }
    QComboBox* classCombo(Tab tab) const { return views_[tab].classes; }
    QLabel* countLabel() const { return count_; }

    void btnPesquisarClick();  // "Pesquisar [F5]"
    // A bimester (1..4) chosen in a tab's "Filtros"; in "Melhores Alunos" it runs "Pesquisar" at once,
    // in "Melhores Desempenhos" it runs that analysis.
    void chooseBimester(Tab tab, int bimester);
    // A class chosen in a tab's class box: that tab's analysis again for the class only.
    void chooseClass(Tab tab, int index);
    // "Média Pretendida:" left: empty becomes the pass grade; the analysis runs again.
    void targetExit();

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    struct View {
        QTableView* grid = nullptr;
        RowsModel* model = nullptr;
        QButtonGroup* bimesters = nullptr;
        QComboBox* classes = nullptr;
        QLabel* classCaption = nullptr;
        QLabel* bimesterLabel = nullptr;
    };
    QWidget* makeTab(Tab tab, const QString& caption, bool filters);
    void loadClasses();
    int chosenBimester(Tab tab) const;  // the chosen one, or 1
    bool readYear(int* year);
    // A grade tab's view built from `grades` (read for that tab's bimester).
    void showView(Tab tab, const PedagogicalGrades& grades);
    void runView(Tab tab, int codturma);
    void showAbsences(int year);
    // "Melhores Desempenhos" from `grades` when given (read for its bimester), else from its own read.
    void runPerformances(const PedagogicalGrades* grades = nullptr);
    void fill(Tab tab, RowTable table, const QStringList& headers, const QStringList& hidden = {});

    QLineEdit* year_ = nullptr;
    QLineEdit* target_ = nullptr;
    QLabel* count_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    View views_[6];
    QList<db::Row> classRows_;
    Fixed4 passGrade_ = Fixed4::fromInt(7);
    int gradeDigits_ = 1;
};

}  // namespace tessaly::grades::prints
