#import "app/app_delegate.h"
