#include <iostream>

#include "driver/chart.h"
int main() {
  return 0;
}
