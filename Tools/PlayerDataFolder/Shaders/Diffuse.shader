// The default material's shader: the main texture times the main colour, lit per vertex by the
// fixed-function lighting.
Shader "Diffuse" {
Properties {
	_Color ("Main Color", Color) = (1,1,1,1)
	_MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
	Tags { "RenderType"="Opaque" }
	LOD 200
	Pass {
		Material {
			Diffuse [_Color]
			Ambient [_Color]
		}
		Lighting On
		SetTexture [_MainTex] { Combine texture * primary DOUBLE, texture * primary }
	}
}
Fallback Off
}
