#include "TMFText.h"

int main() {
  TMFText app;
  return app.Run();
}
