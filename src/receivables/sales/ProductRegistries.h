#pragma once

#include "ui/RegistryWindow.h"

namespace tessaly::ui {
class CodeField;
}

namespace tessaly::receivables::sales {

// "Cadastro de Produtos e Serviços": name, kind, department, supplier and, for a course, shift, level
// and transcript series. Prices, costs and stock belong to the cost sheet; a save writes only the
// columns changed here. A product held by any order line is not deleted (checked in the delete itself).
class TfrmCadastroProdutos : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadastroProdutos(QWidget* parent = nullptr);
    ui::CodeField* departmentField() const { return department_; }
    ui::CodeField* supplierField() const { return supplier_; }

protected:
    void newRowValues(db::Row& values) override;
    void saveRow(db::Row& values, bool isNew) override;
    bool canDelete(const db::Row& row) override;
    void deleteRow(const db::Row& row) override;
    void rowShown(const db::Row& row) override;

private:
    void showShiftForKind();
    ui::CodeField* department_ = nullptr;
    ui::CodeField* supplier_ = nullptr;
};

// "Cadastro de Departamentos". "Editar" and "Excluir" act while a department is shown (F2, a double
// click, F8); a department is deleted without a check, its products keep the code.
class TfrmCadastroDepartamento : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadastroDepartamento(QWidget* parent = nullptr);

protected:
    bool checkRow(db::Row& values, bool isNew) override;
    bool canDelete(const db::Row& row) override;
};

}  // namespace tessaly::receivables::sales
