unit A;
	procedure	X;
end.