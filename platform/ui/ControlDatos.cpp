/*
 * Stores the recordset and its statement, then signals cambiado so grids reload; the row count
 * answers 0 without a recordset or on database errors.
 */
#include "platform/ui/ControlDatos.h"

namespace ui {

void ControlDatos::setRecordset(db::RecordsetPtr rs, const QString& recordSource) {
    rs_ = std::move(rs);
    origen_ = recordSource;
    emit cambiado();
}

long ControlDatos::RecordCount() const {
    if (!rs_) return 0;
    try {
        return rs_->RecordCount();
    } catch (const db::DbException&) {
        return 0;
    }
}

}  // namespace ui
