#pragma once

#include <QString>

// The tooth rows of an order (Work_Order, as WO) with the names of what each is made of and how:
// the columns Tooth_id, Ceramic_Code, Prep_Code, CPNameA/E (contact point), CRNameA/E
// (correspondence relation), SRNameA/E (saddle relation), MNameA/E (material) and WTNameA/E
// (work type), and the joins that give them.
QString ToothColumns();
QString ToothJoins();
