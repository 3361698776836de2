#pragma once

#include <QString>

// The fixed version text that the second library generation's controls show as "About".
QString Tx60About();
