namespace channels {}
