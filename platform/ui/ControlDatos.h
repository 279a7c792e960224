#pragma once
// The data control of a list: the recordset a grid shows, the statement it
// was opened from as it was sent (RecordSource) and a free Tag (the list
// windows keep their sort column there).
//
// Use: open a recordset, hand it over with setRecordset(rs, sql); a grid
// given this control (Rejilla::setDataSource) shows it. Code that moves the
// cursor calls AvisaMovimiento() so the grid follows; code that changes the
// recordset's filter or sort calls AvisaVista() so the grid reads it again.

#include <QObject>
#include <QString>

#include "platform/db/Database.h"

namespace ui {

class ControlDatos : public QObject {
    Q_OBJECT
  public:
    explicit ControlDatos(QObject* parent = nullptr) : QObject(parent) {}

    db::RecordsetPtr Recordset() const { return rs_; }
    // The recordset and the statement it came from, as sent to the database.
    void setRecordset(db::RecordsetPtr rs, const QString& recordSource);
    QString RecordSource() const { return origen_; }

    QString Tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

    // Rows in the recordset (0 without one).
    long RecordCount() const;

    void AvisaMovimiento() { emit movido(); }
    void AvisaVista() { emit cambiado(); }

  signals:
    void cambiado();  // another recordset, or the same one filtered or sorted anew
    void movido();    // the cursor moved

  private:
    db::RecordsetPtr rs_;
    QString origen_;
    QString tag_;
};

}  // namespace ui
