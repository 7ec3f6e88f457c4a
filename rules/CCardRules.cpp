/*
 * Installs the given card callbacks when the rules object is constructed.
 */
#include "rules/CCardRules.h"

CCardRules::CCardRules(const CardCallbacks& callbacks)
{
    InstallCardCallbacks(callbacks);
}
