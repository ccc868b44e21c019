/*
 * Defines the shared table pointer, null until something sets it.
 */
#include "table/cards/card_table.h"

ICardTable* ICardTable::current = nullptr;
