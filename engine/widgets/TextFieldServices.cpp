/*
 * Holds the one set of text widget services, built on first use and handed out by reference, so a
 * pointer set by one caller is seen by the others.
 */
#include "engine/widgets/TextFieldServices.h"

TextFieldServices& GetTextFieldServices()
{
    static TextFieldServices services;
    return services;
}
